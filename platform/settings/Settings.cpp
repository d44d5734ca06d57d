// Reading the settings file (TOML, on toml++) over the built-in defaults.
#include "platform/settings/Settings.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <toml++/toml.h>

namespace horde {

const std::vector<Settings::Known>& Settings::known() {
    static const std::vector<Known> k = {
        {"online.feed", std::string(), "address of the notification feed document (https)"},
        {"online.geolocation", std::string(),
         "address of the IP geolocation service (https); it learns the player's address"},
        {"online.country_lookup", true, "false turns the country lookup off"},
        {"links.rate_us", std::string(), "the game's page in the app store"},
        {"links.youtube", std::string(), "the makers' video channel"},
        {"links.privacy_policy", std::string(), "the privacy policy page"},
        {"links.more_games", std::string(), "the makers' developer page in the app store"},
        {"links.facebook", std::string(), "the makers' social page"},
        {"display.fullscreen", false, "start in fullscreen"},
        {"display.width", 1280LL, "window width in pixels", {}, 320, 16384},
        {"display.height", 720LL, "window height in pixels", {}, 240, 16384},
        {"display.vsync", true, "wait for the display's refresh before showing a frame"},
        {"display.frame_cap", 0LL, "frames a second at most: 0 (no cap), 30 or 60", {0, 30, 60}},
        {"display.resolution_scale", 100LL,
         "percent of the window's pixels the 3D view renders at (the UI stays sharp)", {}, 50, 100},
        {"display.frame_time_overlay", false, "show the frame time and rate at the top-left"},
    };
    return k;
}

bool Settings::Known::allows(const Value& v) const {
    if (v.index() != defaultValue.index()) return false;
    const long long* n = std::get_if<long long>(&v);
    if (!n) return true;
    if (!choices.empty()) return std::find(choices.begin(), choices.end(), *n) != choices.end();
    return *n >= min && *n <= max;
}

std::string Settings::Known::allowedText() const {
    if (choices.empty()) return "from " + std::to_string(min) + " to " + std::to_string(max);
    std::string t;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) t += i + 1 == choices.size() ? " or " : ", ";
        t += std::to_string(choices[i]);
    }
    return t;
}

Settings::Settings() {
    for (auto& k : known()) values_.emplace(k.key, k.defaultValue);
}

namespace {

const Settings::Known* entryOf(std::string_view key) {
    for (const Settings::Known& k : Settings::known())
        if (key == k.key) return &k;
    return nullptr;
}

}  // namespace

bool Settings::set(std::string_view key, Value v) {
    auto it = values_.find(key);
    const Known* k = entryOf(key);
    if (it == values_.end() || !k || !k->allows(v)) return false;
    it->second = std::move(v);
    return true;
}

std::string Settings::text(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

bool Settings::flag(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    auto* b = std::get_if<bool>(&it->second);
    return b && *b;
}

long long Settings::number(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* n = std::get_if<long long>(&it->second);
    return n ? *n : 0;
}

namespace {

std::string where(const std::filesystem::path& file, const toml::source_region& src) {
    return file.string() + ":" + std::to_string(src.begin.line);
}

const char* typeName(const Settings::Value& v) {
    switch (v.index()) {
        case 0: return "true or false";
        case 1: return "a whole number";
        default: return "a quoted text";
    }
}

}  // namespace

Settings Settings::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    Settings s;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    if (in) buf << in.rdbuf();
    if (!in || in.bad()) {
        problems.push_back(file.string() + ": cannot read the settings file; using the defaults");
        return s;
    }
    if (buf.str().size() > (1u << 20)) {
        problems.push_back(file.string() + ": the settings file is over 1 MiB; using the defaults");
        return s;
    }
    toml::table root;
    try {
        root = toml::parse(buf.str(), file.string());
    } catch (const toml::parse_error& e) {
        problems.push_back(where(file, e.source()) + ": " + std::string(e.description()) +
                           "; using the defaults");
        return s;
    }
    // toml++ walks tables in key order; report in the order of the file.
    std::vector<std::pair<uint32_t, std::string>> found;
    auto report = [&](const toml::node& n, std::string msg) {
        found.emplace_back(n.source().begin.line, where(file, n.source()) + ": " + std::move(msg));
    };
    for (auto& [section, node] : root) {
        auto* table = node.as_table();
        if (!table) {
            report(node, "unknown setting '" + std::string(section.str()) + "' ignored");
            continue;
        }
        for (auto& [name, value] : *table) {
            std::string key = std::string(section.str()) + "." + std::string(name.str());
            auto it = s.values_.find(key);
            if (it == s.values_.end()) {
                report(value, "unknown setting '" + key + "' ignored");
                continue;
            }
            std::optional<Value> read;
            if (std::holds_alternative<bool>(it->second)) {
                if (auto v = value.value_exact<bool>()) read = *v;
            } else if (std::holds_alternative<long long>(it->second)) {
                if (auto v = value.value_exact<int64_t>()) read = static_cast<long long>(*v);
            } else if (auto v = value.value_exact<std::string>()) {
                read = *v;
            }
            const Known& entry = *entryOf(key);
            if (!read)
                report(value, "'" + key + "' must be " + typeName(it->second) +
                                  "; using its default");
            else if (!entry.allows(*read))
                report(value, "'" + key + "' must be " + entry.allowedText() +
                                  "; using its default");
            else
                it->second = std::move(*read);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& f : found) problems.push_back(std::move(f.second));
    return s;
}

}  // namespace horde
