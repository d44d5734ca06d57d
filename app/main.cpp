// The `horde` command: parses the command line and runs what it asks for.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Demo.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "app/Script.h"
#include "app/Sim.h"
#include "frontend/Play.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kUsage = R"(Horde: a first-person zombie shooter.

Usage: horde [options] [command]

Commands:
  play            the game in a window, starting at the main menu (the default)
  sim [options]   play levels headless through the on-screen controls ('horde sim --help')
  script FILE [--window [--shots DIR]]
                  run a scenario script headless; exit 0 when every expectation held, 1 when
                  one failed, 2 when the script is wrong (the grammar is in the README).
                  --window runs it in a window, drawing the same fixed 1/60 s frames, and its
                  'screenshot NAME' lines write DIR/NAME.png (DIR: the current folder);
                  3 when no window can be opened
  prefs [list]    list the game's saved keys with their values (absent ones marked)
  prefs get KEY   print one saved key
  prefs set KEY VALUE
                  write one saved key, typed by the game's key table
  prefs reset [--yes]
                  remove every saved key (asks first unless --yes)
  settings        show every setting, its value and where the settings file is
  demo            run the small headless engine demo scene and report what happened
  window-demo     the renderer's demo room in a window
  help            show this text

Options:
  --data-dir DIR  keep saves in DIR (default: $XDG_DATA_HOME/horde, else ~/.local/share/horde)
  --settings FILE read settings from FILE (default: $XDG_CONFIG_HOME/horde/settings.toml,
                  else ~/.config/horde/settings.toml); see 'horde settings'
  --seed N        seed of the world's random generator (default 1)
  --seconds N     game seconds the demo runs (default 10, at most 3600)
  -h, --help      show this text

In a window: W/A/S/D walk, the mouse looks, left button fires, right button aims, R reloads,
F inspects, Space jumps, Esc pauses; F11 toggles fullscreen.
)";

int usageError(const std::string& msg) {
    std::cerr << "horde: " << msg << "\nTry 'horde --help'.\n";
    return 2;
}

template <class T>
std::optional<T> parseNumber(std::string_view s) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

int showSettings(const std::filesystem::path& file, const horde::Settings& s) {
    std::cout << "settings file: " << (file.empty() ? std::string("(none)") : file.string()) << "\n";
    for (auto& k : horde::Settings::known()) {
        const auto& v = s.values().at(k.key);
        std::string shown;
        if (auto* b = std::get_if<bool>(&v))
            shown = *b ? "true" : "false";
        else if (auto* n = std::get_if<long long>(&v))
            shown = std::to_string(*n);
        else
            shown = "\"" + std::get<std::string>(v) + "\"";
        std::cout << "  " << k.key << " = " << shown << "    # " << k.meaning << "\n";
    }
    return 0;
}

bool isCommandWord(std::string_view a) {
    return a == "play" || a == "sim" || a == "script" || a == "prefs" || a == "settings" || a == "demo" ||
           a == "window-demo";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::filesystem::path dataDir;
    std::filesystem::path settingsFile;
    horde::app::DemoOptions demo;
    std::string command;
    std::vector<std::string> rest;  // the command's own words
    bool scriptWindow = false;
    std::filesystem::path shotsDir;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--settings") {
            auto v = value();
            if (!v || v->empty()) return usageError("--settings needs a file");
            settingsFile = std::filesystem::path(*v);
        } else if (command == "sim") {
            // sim parses its own options, --data-dir and --seed included.
            rest.emplace_back(a);
        } else if (a == "-h" || a == "--help" || a == "help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return usageError("--data-dir needs a folder");
            dataDir = std::filesystem::path(*v);
        } else if (a == "--seed") {
            auto v = value();
            auto n = v ? parseNumber<unsigned long long>(*v) : std::nullopt;
            if (!n) return usageError("--seed needs a whole number of 0 or more");
            demo.seed = *n;
        } else if (a == "--seconds") {
            auto v = value();
            auto n = v ? parseNumber<int>(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 3600)
                return usageError("--seconds needs a whole number from 1 to 3600");
            demo.seconds = *n;
        } else if (a == "--window") {
            scriptWindow = true;
        } else if (a == "--shots") {
            auto v = value();
            if (!v || v->empty()) return usageError("--shots needs a folder");
            shotsDir = std::filesystem::path(*v);
        } else if (a == "--yes") {
            rest.emplace_back(a);
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.') {
            return usageError("unknown option '" + std::string(a) + "'");
        } else if (command.empty()) {
            if (!isCommandWord(a)) return usageError("unknown command '" + std::string(a) + "'");
            command = a;
            if (command == "sim" && !dataDir.empty()) {
                rest.emplace_back("--data-dir");
                rest.emplace_back(dataDir.string());
            }
        } else {
            rest.emplace_back(a);
        }
    }
    if (command.empty()) command = "play";
    if (command == "script" && rest.size() != 1) return usageError("script needs one FILE");
    if (command != "script" && (scriptWindow || !shotsDir.empty()))
        return usageError("--window and --shots go with 'script FILE'");
    if (!shotsDir.empty() && !scriptWindow)
        return usageError("--shots needs --window: a headless run takes no screenshots");
    if (command != "prefs" && command != "sim" && command != "script" && !rest.empty())
        return usageError("unexpected argument '" + rest.front() + "'");

    if (settingsFile.empty()) settingsFile = horde::app::defaultSettingsFile();
    std::vector<std::string> problems;
    auto settings = std::make_shared<const horde::Settings>(
        settingsFile.empty() ? horde::Settings() : horde::Settings::load(settingsFile, problems));
    for (auto& p : problems) std::cerr << "horde: " << p << "\n";

    if (command == "settings") return showSettings(settingsFile, *settings);
    // Every command that plays a map keeps its navigation meshes here (none without a home).
    horde::Navigation::setCacheFolder(horde::app::defaultCacheDir());
    if (command == "sim") return horde::app::simMain(rest, std::cout, std::cerr, settings);
    if (command == "demo") {
        auto store = horde::Store::inMemory();  // the demo does not touch the saves
        return horde::app::runDemo(*store, demo, std::cout);
    }

    if (dataDir.empty()) dataDir = horde::app::defaultDataDir();
    if (dataDir.empty())
        return usageError("no HOME or XDG_DATA_HOME: give the save folder with --data-dir");

    if (command == "script") {
        horde::app::ScriptOptions so;
        so.file = rest.front();
        so.dataDir = dataDir;
        so.settings = settings;
        so.seed = demo.seed;
        so.window = scriptWindow;
        so.shotsDir = shotsDir;
        return horde::app::runScript(so, std::cout, std::cerr);
    }
    if (command == "prefs") {
        horde::Store store(dataDir);
        return horde::app::runPrefs(store, rest, std::cin, std::cout, std::cerr);
    }

    auto playOptions = horde::frontend::playOptionsFrom(*settings);
    if (command == "window-demo") {
        auto store = horde::Store::inMemory();
        return horde::frontend::runFrontendDemo(*store, playOptions);
    }

    // play
    horde::SceneRegistry scenes;
    horde::registerGameScenes(scenes);
    horde::Store store(dataDir);
    horde::WorldOptions wo;
    wo.seed = demo.seed;
    wo.settings = settings;
    horde::World world(scenes, store, wo);
    if (!world.openScene("MainMenu")) return 1;
    return horde::frontend::runWindow(world, playOptions);
}
