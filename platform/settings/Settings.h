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
//   [controls]                 the touch controls and aim (the layout editor writes this section)
//   opacity = 100              percent, 10..100, of the controls' drawn opacity
//   left_handed = false        the layout mirrored: joystick right, buttons left
//   floating_joystick = false  the joystick appears where the thumb lands on its half
//   autofire = false           fire while the crosshair rests on a zombie (touch)
//   aim_slowdown = 0           percent, 0..80, of the turn taken away near a zombie (touch, pad)
//   response_curve = 100       percent, 50..300: the look drag's exponent (100: straight)
//   aim_sensitivity = 50       percent, 10..200, of the look speed while aiming
//   gyro = false               aim by turning the device; gyro_sensitivity percent, 10..400
//   [layout."16:9"]            per aspect class ("4:3", "16:9", "20:9"): a control's name =
//   FireButton = [x, y, size]  [centre x, centre y as shares of the screen, size x its default]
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
    //
    // The layout sections `[layout."CLASS"]` are read whole: a class that is not one of
    // aspectClasses(), a name that is not one of layoutControls(), or a place that is not three
    // numbers within kPlaceMin / kPlaceMax is reported, and that class's whole layout is left out
    // (the default layout stands for it).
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

    // --- the touch layout, per aspect class -------------------------------------------
    // One control's place: its centre as shares (0..1) of the screen's width and height from
    // the bottom-left, and its size as a multiple of the size the default layout gives it.
    struct ControlPlace {
        float x = 0.5f, y = 0.5f, size = 1;
        bool operator==(const ControlPlace&) const = default;
    };
    using ControlLayout = std::map<std::string, ControlPlace, std::less<>>;
    static constexpr float kSizeMin = 0.5f, kSizeMax = 2.5f;
    // "4:3" (below 1.5), "16:9" (1.5 up to 1.95), "20:9" (1.95 and wider).
    static const std::vector<std::string>& aspectClasses();
    static const std::string& aspectClassOf(float widthOverHeight);
    // The names of the controls a layout may place (the rig's touch targets).
    static const std::vector<std::string>& layoutControls();
    // The player's layout for a class; null when the default stands.
    const ControlLayout* layout(std::string_view aspectClass) const;
    // Keeps only valid places of known controls (false, nothing changed, for a bad one or an
    // unknown class); an empty layout is the default again.
    bool setLayout(std::string_view aspectClass, const ControlLayout& layout);
    void resetLayout(std::string_view aspectClass);
    static bool validPlace(const ControlPlace& p);

    // The file this was read from (empty for built-in defaults): where saveControls writes.
    const std::filesystem::path& file() const { return file_; }
    void setFile(std::filesystem::path f) { file_ = std::move(f); }
    // Writes the [controls] section and every [layout."CLASS"] section into file(), in place of
    // the ones it had (their comments with them); every other line of the file is kept as it
    // was. The file is replaced whole (a new file renamed over it), so a failed write leaves the
    // old one. False, with `why`, when there is no file to write, the old one cannot be read
    // (it is then left alone) or the write fails.
    bool saveControls(std::string* why) const;

private:
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, ControlLayout, std::less<>> layouts_;
    std::filesystem::path file_;
};

}  // namespace horde
