// The `horde` command on CLI11: one subcommand a command, each with its generated --help, and the
// dispatch to what it runs. The options before a command (--data-dir, --settings, --seed,
// --seconds) may also come after it, except after `sim`, which has its own --data-dir and --seed.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>

#include "app/Balance.h"
#include "app/CliOptions.h"
#include "app/Demo.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/Sim.h"
#include "app/Sound.h"
#include "frontend/Play.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"

namespace horde::app {

namespace {

// What `horde play` runs: the game's scenes, the save store and the world on them.
struct PlayedGame {
    // The comma expression registers the scenes and then passes the registry on, so the world is
    // built on a filled one. Its own parentheses are needed, or the comma would separate two
    // arguments.
    PlayedGame(const std::filesystem::path& dataDir, const WorldOptions& options)
        : store(dataDir),
          world((registerGameScenes(scenes), scenes), store, options),
          recorder(world, options.seed, replayFolder(dataDir), std::cerr) {}
    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up. The world is given the scenes and the store, and the recorder is given the world,
    // so each must come after what it is given.
    SceneRegistry scenes;
    Store store;
    World world;
    ReplayRecorder recorder;  // every level played, into the save folder's replays
};

constexpr const char* kAbout = "Horde: a first-person zombie shooter.";
// The footer of horde's own help; its line breaks are printed as written.
constexpr const char* kKeys =
    "In a window: W/A/S/D walk, the mouse looks, left button fires, right button aims, R reloads,\n"
    "F inspects, Space jumps, Esc pauses; F11 toggles fullscreen.";
// This text and the two below are footers in the help of their commands. runCommandLine hands back
// what runScript, runReplay and runPrefs return, so a change to their statuses has to be made here
// too.
constexpr const char* kScriptStatuses =
    R"(One command a line (the grammar is in the README). Exit status: 0 every expectation held;
1 one or more failed; 2 the script cannot be read, a line is not a command, or it names an
object or key that does not exist; 3 --window without a display.)";
constexpr const char* kReplayStatuses =
    R"(Plays a replay file (the save folder keeps the last 20 levels played, in replays/) and
prints the result it recorded and the one it comes to. Exit status: 0 the same result and state
hash; 1 they differ, or the window was closed first; 2 the file cannot be read, or is damaged,
truncated, too large or from a newer version of the game; 3 --window without a display.)";
constexpr const char* kPrefsStatuses =
    R"(Exit status: 0 done; 1 the save file could not be written; 2 an unknown key, a value of the
wrong type or a value the game cannot use.)";

// Everything the command line can ask for.
struct Request {
    std::filesystem::path dataDir;       // empty: the game's default save folder
    std::filesystem::path settingsFile;  // empty: the default settings file
    // The default cannot be told from a --seed 1 that was typed; where that matters, ask
    // Commands::seed for its count.
    uint64_t seed = 1;
    DemoOptions demo;
    SimOptions sim;
    std::string scriptFile;
    bool window = false;
    std::filesystem::path shotsDir;
    // KEY of both `prefs get` and `prefs set` is stored in the same key; the two cannot clash, as
    // prefs takes at most one subcommand.
    std::string key, value;
    bool yes = false;
    SoundOptions sound;
    ReplayOptions replay;
    BalanceOptions balance;
};

// The parsed command line's subcommands, to tell which one was chosen.
struct Commands {
    // All these point to objects the CLI::App owns, so they hold only while that app lives.
    CLI::App *play, *sim, *script, *replay, *balance, *prefs, *settings, *demo, *windowDemo, *sound,
        *help;
    CLI::App *list, *get, *set, *reset;
    // Kept for their count(), which tells an option that was given from one left at its default.
    // key is the KEY of `prefs get`; that of `prefs set` is looked up by name.
    CLI::Option *seed, *simSeed, *key, *value, *scriptFile;
};

// Declares the whole command line and ties each option to a field of q. The options keep
// references to q and write to it during the parse, so q must outlive the app.
Commands build(CLI::App& app, Request& q) {
    Commands c{};
    cli::setUp(app);
    app.footer(kKeys);
    // No subcommand at all is allowed and ends in play; two are not.
    app.require_subcommand(0, 1);
    cli::addPath(app, "--data-dir", "DIR",
                 "keep saves in DIR (default: $XDG_DATA_HOME/horde,\n"
                 "else ~/.local/share/horde)",
                 "a folder", q.dataDir);
    cli::addPath(app, "--settings", "FILE",
                 "read settings from FILE (default: $XDG_CONFIG_HOME/horde/settings.toml,\n"
                 "else ~/.config/horde/settings.toml); see 'horde settings'",
                 "a file", q.settingsFile);
    c.seed = cli::addSeed(app, "N", "seed of the world's random generator (default 1)", q.seed);
    // The limits are checked by addWholeNumber, so the lambda receives 1 to 3600 and the
    // conversion to double is exact.
    cli::addWholeNumber(app, "--seconds", "N",
                        "game seconds the demo runs (default 10, at most 3600)", 1, 3600, "",
                        [&q](long long v) { q.demo.seconds = static_cast<double>(v); });

    c.play =
        app.add_subcommand("play", "the game in a window, starting at the main menu (the default)");

    c.sim = app.add_subcommand("sim", "");
    addSimOptions(*c.sim, q.sim);
    // get_option throws when there is no such option, so this has to follow addSimOptions, which
    // declares it.
    c.simSeed = c.sim->get_option("--seed");
    // The settings file may come after sim as after any command; it is shown in horde's help.
    cli::addPath(*c.sim, "--settings", "FILE", "", "a file", q.settingsFile)->group("");

    c.script = app.add_subcommand(
        "script", "run a scenario script headless, or in a window with the same fixed frames");
    c.script->footer(kScriptStatuses);
    // FILE is not marked as required; the callback below refuses a missing one in the game's own
    // words.
    c.scriptFile = c.script->add_option("FILE", q.scriptFile, "the scenario script");
    // An empty type name keeps CLI11 from printing its own word for the type beside FILE in the
    // help.
    c.scriptFile->type_name("");
    c.script->add_flag("--window", q.window,
                       "run it in a window, drawing the same fixed 1/60 s frames\n"
                       "(status 3 without a display)");
    CLI::Option* shots = cli::addPath(*c.script, "--shots", "DIR",
                                      "with --window: where 'screenshot NAME' writes DIR/NAME.png\n"
                                      "(default: the current folder)",
                                      "a folder", q.shotsDir);
    // Runs once the command's words are read, so --shots and --window may come in either order.
    // The option pointers are captured by value because c is a local of this function; q is
    // captured by reference and belongs to the caller.
    c.script->callback([&q, file = c.scriptFile, shots] {
        if (file->count() == 0) cli::refuse("script needs one FILE");
        // refuse throws, and cli::parse turns that into a message and status 2, so the script is
        // not started.
        if (shots->count() > 0 && !q.window)
            cli::refuse("--shots needs --window: a headless run takes no screenshots");
    });

    c.replay = app.add_subcommand(
        "replay", "play a recorded level headless, or in a window, and check its result");
    c.replay->footer(kReplayStatuses);
    CLI::Option* replayFile = c.replay->add_option("FILE", q.replay.file, "the replay file");
    replayFile->type_name("");
    c.replay->add_flag("--window", q.replay.window,
                       "show it in a window (status 3 without a display)");
    c.replay->callback([replayFile] {
        if (replayFile->count() == 0) cli::refuse("replay needs one FILE");
    });

    c.balance = app.add_subcommand("balance", "");
    addBalanceOptions(*c.balance, q.balance);

    c.prefs = app.add_subcommand("prefs",
                                 "list (the default), read, write or reset the game's saved keys");
    c.prefs->footer(kPrefsStatuses);
    // `horde prefs` on its own is valid: prefsWords then gives runPrefs an empty list.
    c.prefs->require_subcommand(0, 1);
    c.list = c.prefs->add_subcommand("list",
                                     "every saved key of the game with its type and value\n"
                                     "(absent keys and values the game cannot use marked)");
    c.get = c.prefs->add_subcommand("get", "print one saved key");
    c.key = c.get->add_option("KEY", q.key, "one of the game's saved keys ('horde prefs list')");
    c.set = c.prefs->add_subcommand("set", "write one saved key, typed by the game's key table");
    c.set->add_option("KEY", q.key, "one of the game's saved keys ('horde prefs list')");
    c.value =
        c.set->add_option("VALUE", q.value, "a value of the key's type that the game can use");
    c.reset = c.prefs->add_subcommand("reset", "remove every saved key, after a confirmation");
    c.reset->add_flag("--yes", q.yes, "without asking");
    // The KEY of set has to be fetched by name here, since c.key is the one that belongs to get.
    for (CLI::Option* o : {c.key, c.value, c.set->get_option("KEY")}) o->type_name("");

    c.settings =
        app.add_subcommand("settings", "every setting, its value, and where the settings file is");
    c.demo = app.add_subcommand(
        "demo", "the engine's headless demo scene, and what happened in it (--seconds N)");
    c.windowDemo = app.add_subcommand("window-demo", "the renderer's demo room in a window");
    c.sound = app.add_subcommand(
        "sound", "the game's clips and a recorded fight: their levels, or a WAV file (--out)");
    addSoundOptions(*c.sound, q.sound);
    c.help = app.add_subcommand("help", "this text, or a command's ('horde help sim')");
    // Stops the parsing at the first word help does not know and keeps the rest as remaining(),
    // which showHelp takes as its topic. Without it, the "sim" of `horde help sim` would be
    // refused as an extra argument.
    c.help->prefix_command();

    // The options before a command also after it; sim has its own --seed and --data-dir.
    for (CLI::App* a : {c.play, c.script, c.replay, c.prefs, c.list, c.get, c.set, c.reset,
                        c.settings, c.demo, c.windowDemo, c.sound})
        a->fallthrough();
    for (CLI::App* a : {c.play, c.sim, c.script, c.replay, c.balance, c.prefs, c.list, c.get, c.set,
                        c.reset, c.settings, c.demo, c.windowDemo, c.sound, c.help})
        a->group("Commands");
    return c;
}

// `horde help [COMMAND...]`: the help of the command named, or horde's own.
int showHelp(const CLI::App& app, const std::vector<std::string>& topic, std::ostream& out,
             std::ostream& err) {
    // Goes down one level of commands for each word: "prefs set" ends at set with the name "horde
    // prefs set". Without words the loop does not run and the help is horde's own.
    const CLI::App* at = &app;
    std::string name = app.get_name();
    for (const std::string& word : topic) {
        // With a filter, get_subcommands searches all the declared commands; without one it would
        // return those found on the command line. The filter leaves help out, so `horde help help`
        // ends in status 2.
        auto found = at->get_subcommands([&word](const CLI::App* s) {
            return s->get_name() == word && s->get_name() != "help";
        });
        if (found.empty()) {
            err << "horde: unknown command '" << word << "'\nTry 'horde --help'.\n";
            return 2;
        }
        at = found.front();
        name += " " + at->get_name();
    }
    // Not at->help(): that shows the chosen subcommand's help, which is this one's.
    out << at->get_formatter()->make_help(at, name, CLI::AppFormatMode::Normal);
    return 0;
}

// Lists the settings in the order of Settings::known(), with the values in force. Each known key
// must have an entry in values(), as at() throws otherwise.
int showSettings(const std::filesystem::path& file, const Settings& s, std::ostream& out) {
    out << "settings file: " << (file.empty() ? std::string("(none)") : file.string()) << "\n";
    for (auto& k : Settings::known()) {
        const auto& v = s.values().at(k.key);
        std::string shown;
        // The value is a variant, tried as bool, then as whole number; what remains is taken as
        // text, so a fourth type would make std::get throw.
        if (auto* b = std::get_if<bool>(&v))
            shown = *b ? "true" : "false";
        else if (auto* n = std::get_if<long long>(&v))
            shown = std::to_string(*n);
        else
            shown = "\"" + std::get<std::string>(v) + "\"";
        out << "  " << k.key << " = " << shown << "    # " << k.meaning << "\n";
    }
    return 0;
}

// The words runPrefs takes: the verb and what was given after it.
std::vector<std::string> prefsWords(const Commands& c, const Request& q) {
    // Rebuilds the words from what CLI11 read. At most one of the branches applies; if none does,
    // the list stays empty.
    std::vector<std::string> words;
    if (c.list->parsed()) words = {"list"};
    if (c.get->parsed()) {
        words = {"get"};
        // A missing KEY is left out rather than passed as an empty word, so runPrefs can tell by
        // the number of words that it was not given.
        if (c.key->count() > 0) words.push_back(q.key);
    }
    if (c.set->parsed()) {
        words = {"set"};
        if (c.set->get_option("KEY")->count() > 0) words.push_back(q.key);
        if (c.value->count() > 0) words.push_back(q.value);
    }
    if (c.reset->parsed()) {
        words = {"reset"};
        if (q.yes) words.push_back("--yes");
    }
    return words;
}

// For errors found after the parse; the wording and the status match those cli::parse gives for a
// wrong command line.
int usageError(const std::string& msg, std::ostream& err) {
    err << "horde: " << msg << "\nTry 'horde --help'.\n";
    return 2;
}

}  // namespace

// Parses, answers help, loads the settings and then starts the chosen command. The commands that
// can do without a save folder return before the folder is worked out, so that a missing HOME does
// not stop them.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    // Declared before app, so it is destroyed after it: the app's options refer to its fields.
    Request q;
    CLI::App app{kAbout, "horde"};
    const Commands c = build(app, q);
    // sim says "horde sim:" before its messages, as it does for its own refusals.
    auto prefix = [&c] { return std::string(c.sim->parsed() ? "horde sim" : "horde"); };
    // The test is whether there is a status, not whether it is nonzero: a printed help gives 0 and
    // must end the program here too.
    if (auto status = cli::parse(app, args, prefix, out, err)) return *status;
    // Comes before the settings are read, so help prints no messages about a faulty settings file.
    if (c.help->parsed()) return showHelp(app, c.help->remaining(), out, err);

#ifdef __EMSCRIPTEN__
    // In the browser the settings live in the save folder, which the page keeps in IndexedDB.
    if (q.settingsFile.empty() && !q.dataDir.empty()) q.settingsFile = q.dataDir / "settings.toml";
#endif
    // Fills in the default only when no file was given. The default may be empty as well; the
    // built-in settings then apply and showSettings prints "(none)".
    if (q.settingsFile.empty()) q.settingsFile = defaultSettingsFile();
    std::vector<std::string> problems;
    // Shared and const, because sim, script and the played world are each handed the same
    // settings.
    auto settings = std::make_shared<const Settings>(
        q.settingsFile.empty() ? Settings() : Settings::load(q.settingsFile, problems));
    // Problems in the file are reported but do not end the run.
    for (auto& p : problems) err << "horde: " << p << "\n";

    if (c.settings->parsed()) return showSettings(q.settingsFile, *settings, out);
    if (c.sound->parsed()) return runSound(q.sound, out, err);
    if (c.replay->parsed()) return runReplay(q.replay, out, err);
    if (c.balance->parsed()) return runBalance(q.balance, out, err);
    if (c.sim->parsed()) {
        SimOptions o = q.sim;
        // The folder given after sim wins; the one given before it is used when sim has none of
        // its own.
        if (o.dataDir.empty()) o.dataDir = q.dataDir;
        // Goes by the counts, not the values: `horde --seed 7 sim` runs with 7, `horde --seed 7
        // sim --seed 9` with 9, and a plain `horde sim` keeps the default of SimOptions rather
        // than that of Request.
        if (c.simSeed->count() == 0 && c.seed->count() > 0) o.seed = q.seed;
        o.settings = settings;
        return runSim(o, out, err);
    }
    if (c.demo->parsed()) {
        // --seconds has already been written into q.demo during the parse; the seed is horde's
        // common one and is added here.
        DemoOptions demo = q.demo;
        demo.seed = q.seed;
        auto store = Store::inMemory();  // the demo does not touch the saves
        return runDemo(*store, demo, out);
    }

    // What follows gets one folder, the given one before the default. Without either, the run ends
    // with status 2 before a store is opened.
    std::filesystem::path dataDir = q.dataDir.empty() ? defaultDataDir() : q.dataDir;
    if (dataDir.empty())
        return usageError("no HOME or XDG_DATA_HOME: give the save folder with --data-dir", err);

    if (c.script->parsed()) {
        ScriptOptions so;
        so.file = q.scriptFile;
        so.dataDir = dataDir;
        so.settings = settings;
        so.seed = q.seed;
        so.window = q.window;
        so.shotsDir = q.shotsDir;
        return runScript(so, out, err);
    }
    if (c.prefs->parsed()) {
        // The store is opened for this one command; play opens its own inside PlayedGame.
        Store store(dataDir);
        return runPrefs(store, prefsWords(c, q), in, out, err);
    }

    auto playOptions = frontend::playOptionsFrom(*settings);
    if (c.windowDemo->parsed()) {
        auto store = Store::inMemory();
        return frontend::runFrontendDemo(*store, playOptions);
    }

    // play, the default
    WorldOptions wo;
    wo.seed = q.seed;
    wo.settings = settings;
    // Held on the heap so that it can outlast this function: the release below gives up ownership
    // without destroying the game or moving it.
    auto game = std::make_unique<PlayedGame>(dataDir, wo);
    // The main menu must be open before the window runs; if it cannot be opened, the status is 1
    // and no window is started.
    if (!game->world.openScene("MainMenu")) return 1;
    int rc = frontend::runWindow(game->world, playOptions);
    // In the browser the page goes on stepping the world after the call returns.
    if (frontend::kFramesAfterReturn && rc == frontend::kExitOk) (void)game.release();
    // Unless it was released, the game is destroyed on this return, after the window has closed,
    // with the recorder going first and the scenes last.
    return rc;
}

}  // namespace horde::app
