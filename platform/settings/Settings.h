// The player's settings: outside addresses and display options, read from a TOML file.
#pragma once

#include <climits>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horde {

// Every setting the game knows, with its type and default. An address left empty leaves the
// feature that needs it idle; nothing is ever fetched or opened from a built-in address.
//
//   [online]
//   feed = ""              notification feed document (https)
//   geolocation = ""       IP geolocation service (https); sends the player's address to it
//   country_lookup = true  false turns the country lookup off whatever the address
//   [links]
//   rate_us, youtube, privacy_policy, more_games, facebook = ""   the menu's five link buttons
//   [display]
//   fullscreen = false, width = 1280, height = 720   window size in points, 320..16384 x 240..16384
//   vsync = true               wait for the display's refresh before showing a frame
//   frame_cap = 0              0 (no cap), 30 or 60 frames a second at most (saves battery)
//   resolution_scale = 100     percent, 50..100: the 3D view renders at that share of the
//                              window's pixels and is stretched to it; the UI stays sharp
//   frame_time_overlay = false frame time and rate at the top-left (F3 toggles it)
class Settings {
public:
    using Value = std::variant<bool, long long, std::string>;
    struct Known {
        const char* key;  // "section.name"
        Value defaultValue;
        const char* meaning;
        // Whole numbers only: the values allowed, either listed (`choices`) or from `min` to
        // `max`. A value outside them is reported like a wrong type and keeps the default.
        std::vector<long long> choices = {};
        long long min = LLONG_MIN, max = LLONG_MAX;
        // Text only: a link button's address, either empty (the button is hidden) or an address
        // the platform's opener takes (http or https). Anything else is refused like a wrong
        // type, which leaves it empty.
        bool link = false;
        bool allows(const Value& v) const;
        std::string allowedText() const;  // "0, 30 or 60", "from 50 to 100", "an http or ..."
    };
    static const std::vector<Known>& known();

    Settings();  // every setting at its default

    // Reads `file` over the defaults. A missing file is no error. Each of these is reported in
    // `problems` (one clear line each, with the file and, where there is one, the line):
    // - a file that cannot be read, a folder, or one over kMaxFileBytes (read no further than
    //   that): every setting keeps its default;
    // - a line that is not TOML: that line is skipped and the rest of the file is read; a broken
    //   section header skips the settings under it, up to the next header; after
    //   kMaxBrokenLines such lines every setting keeps its default;
    // - an unknown key, a value of the wrong type or one its entry does not allow: that value
    //   keeps its default.
    // The country lookup fails closed: when the file's "online.country_lookup" cannot be taken
    // (a wrong type, a broken line that names country_lookup, or one under a broken header), the
    // lookup is off and the report says so.
    static Settings load(const std::filesystem::path& file, std::vector<std::string>& problems);
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr int kMaxBrokenLines = 32;

    std::string text(std::string_view key) const;  // "" for a key that is not text
    bool flag(std::string_view key) const;
    long long number(std::string_view key) const;
    // For tests and the command line; false (nothing changed) for an unknown key, a value of the
    // wrong type or one its entry does not allow.
    bool set(std::string_view key, Value v);
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace horde
