// Reading the settings file (TOML, on toml++) over the built-in defaults.
#include "platform/settings/Settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/core/TextFile.h"
#include "platform/web/Address.h"

namespace horde {

namespace {

// When load() cannot take this key's value, it turns the setting off instead of leaving it at its
// default, which is true.
constexpr std::string_view kCountryLookupKey = "online.country_lookup";

// The link flag makes allows() check the text with openAllowed. The default is empty, which
// allows() accepts as "no address".
Settings::Known link(const char* key, const char* meaning) {
    Settings::Known k{key, std::string(), meaning};
    k.link = true;
    return k;
}

}  // namespace

// The one table behind the constructor, set(), load() and saveControls(). It is built on first use
// and lives as long as the program, so pointers to its entries stay valid. The optional tail of an
// entry is choices, min, max: a lone {0, 30, 60} lists values, while an empty {} before two
// numbers gives a range. saveControls() writes the [controls] keys in this order.
const std::vector<Settings::Known>& Settings::known() {
    static const std::vector<Known> k = {
        {"online.feed", std::string(), "address of the notification feed document (https)"},
        {"online.geolocation", std::string(),
         "address of the IP geolocation service (https); it learns the player's address"},
        {"online.country_lookup", true, "false turns the country lookup off"},
        link("links.rate_us", "the game's page in the app store"),
        link("links.youtube", "the makers' video channel"),
        link("links.privacy_policy", "the privacy policy page"),
        link("links.more_games", "the makers' developer page in the app store"),
        link("links.facebook", "the makers' social page"),
        {"display.fullscreen", false, "start in fullscreen"},
        {"display.width", 1280LL, "window width in pixels", {}, 320, 16384},
        {"display.height", 720LL, "window height in pixels", {}, 240, 16384},
        {"display.vsync", true, "wait for the display's refresh before showing a frame"},
        {"display.frame_cap", 0LL, "frames a second at most: 0 (no cap), 30 or 60", {0, 30, 60}},
        {"display.resolution_scale",
         100LL,
         "percent of the window's pixels the 3D view renders at (the UI stays sharp)",
         {},
         50,
         100},
        {"display.frame_time_overlay", false, "show the frame time and rate at the top-left"},
        {"display.safe_margin",
         0LL,
         "points kept clear at every edge of the window by the touch controls (a notch)",
         {},
         0,
         200},
        {"controls.opacity", 100LL, "percent of the touch controls' drawn opacity", {}, 10, 100},
        {"controls.left_handed", false, "the touch layout mirrored: joystick right, buttons left"},
        {"controls.floating_joystick", false,
         "the joystick appears where the thumb lands on its half of the screen"},
        {"controls.autofire", false, "fire while the crosshair rests on a zombie (touch)"},
        {"controls.aim_slowdown",
         0LL,
         "percent of the turn taken away while the crosshair is near a zombie (touch, pad)",
         {},
         0,
         80},
        {"controls.response_curve",
         100LL,
         "percent: the look drag's exponent, 100 straight, more for finer slow drags",
         {},
         50,
         300},
        {"controls.aim_sensitivity", 50LL, "percent of the look speed while aiming", {}, 10, 200},
        {"controls.gyro", false, "aim by turning the device (a pad's or phone's gyro)"},
        {"controls.gyro_sensitivity",
         100LL,
         "percent: view degrees per degree turned",
         {},
         10,
         400},
    };
    return k;
}

// Checks the type first, then the link, list or range rule. For display.frame_cap, 45 is refused
// because it is not listed; for display.width, 320 passes because both ends of a range are
// included.
bool Settings::Known::allows(const Value& v) const {
    // The variant index is the type. Once it matches, the std::get below cannot throw, since a
    // link's default is a text.
    if (v.index() != defaultValue.index()) return false;
    if (link) {
        const std::string& t = std::get<std::string>(v);
        return t.empty() || openAllowed(t);
    }
    const long long* n = std::get_if<long long>(&v);
    // Booleans and texts without the link flag are judged by type alone.
    if (!n) return true;
    // Where choices are listed, min and max are not consulted.
    if (!choices.empty()) return std::find(choices.begin(), choices.end(), *n) != choices.end();
    return *n >= min && *n <= max;
}

// Completes "must be ..." in load()'s reports. Only links and whole numbers need wording here, as
// allows() refuses the other types for a wrong type alone, which typeName() words.
std::string Settings::Known::allowedText() const {
    if (link) return "an http or https address";
    if (choices.empty()) return "from " + std::to_string(min) + " to " + std::to_string(max);
    std::string t;
    for (size_t i = 0; i < choices.size(); ++i) {
        // The last separator differs: 0, 30 and 60 become "0, 30 or 60".
        if (i > 0) t += i + 1 == choices.size() ? " or " : ", ";
        t += std::to_string(choices[i]);
    }
    return t;
}

// Puts every known key into values_, and no other method adds or removes one. The at() calls in
// load() and saveControls() rely on that.
Settings::Settings() {
    for (auto& k : known()) values_.emplace(k.key, k.defaultValue);
}

// Ordered from narrow to wide, because aspectClassOf() picks by index. readLayouts() spells these
// names out in its message, so the two must change together.
const std::vector<std::string>& Settings::aspectClasses() {
    static const std::vector<std::string> c = {"4:3", "16:9", "20:9"};
    return c;
}

// 1280 by 720 gives about 1.78, so "16:9"; 4/3 is about 1.33, so "4:3"; 20/9 is about 2.22, so
// "20:9".
const std::string& Settings::aspectClassOf(float a) {
    const auto& c = aspectClasses();
    // Comparisons with NaN are false, so the negated test catches it here; a plain a < 1.5f would
    // let it fall through to "20:9".
    if (!(a >= 1.5f)) return c[0];  // not a number too
    return a < 1.95f ? c[1] : c[2];
}

// These are also the key names accepted in a [layout."CLASS"] section. Renaming one makes load()
// reject the whole class layout in files that still use the old name.
const std::vector<std::string>& Settings::layoutControls() {
    static const std::vector<std::string> c = {"MoveJoystick", "FireButton",    "AimButton",
                                               "ReloadButton", "InspectButton", "JumpButton",
                                               "PauseButton"};
    return c;
}

// All bounds are inclusive. placeProblem() states the same limits as fixed text, so a change to
// kSizeMin or kSizeMax must be made there too.
bool Settings::validPlace(const ControlPlace& p) {
    auto share = [](float v) { return std::isfinite(v) && v >= 0 && v <= 1; };
    return share(p.x) && share(p.y) && std::isfinite(p.size) && p.size >= kSizeMin &&
           p.size <= kSizeMax;
}

// The pointer refers into layouts_: resetting the class invalidates it, and setting the class
// again changes what it points to.
const Settings::ControlLayout* Settings::layout(std::string_view cls) const {
    auto it = layouts_.find(cls);
    return it == layouts_.end() ? nullptr : &it->second;
}

// Checks the class, each name and each place before touching layouts_, so one bad entry refuses
// the whole layout and the stored one stays as it was.
bool Settings::setLayout(std::string_view cls, const ControlLayout& layout) {
    const auto& classes = aspectClasses();
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) return false;
    const auto& names = layoutControls();
    for (auto& [name, place] : layout)
        if (std::find(names.begin(), names.end(), name) == names.end() || !validPlace(place))
            return false;
    // An empty layout is kept as no entry at all, so that layout() returns null and saveControls()
    // writes no section for the class.
    if (layout.empty())
        resetLayout(cls);
    else
        layouts_.insert_or_assign(std::string(cls), layout);
    return true;
}

// Does nothing for a class without a stored layout. The lookup takes the string_view directly, and
// erasing by iterator avoids building a std::string key.
void Settings::resetLayout(std::string_view cls) {
    if (auto it = layouts_.find(cls); it != layouts_.end()) layouts_.erase(it);
}

namespace {

// Null for an unknown key; otherwise a pointer into the static table, which outlives any Settings
// object.
const Settings::Known* entryOf(std::string_view key) {
    for (const Settings::Known& k : Settings::known())
        if (key == k.key) return &k;
    return nullptr;
}

}  // namespace

// Changes the value in memory only. It is moved in after every check has passed, so a refusal
// leaves the old one in force.
bool Settings::set(std::string_view key, Value v) {
    auto it = values_.find(key);
    const Known* k = entryOf(key);
    if (it == values_.end() || !k || !k->allows(v)) return false;
    it->second = std::move(v);
    return true;
}

// An unknown key, a key of another type and an empty text all give "", so a caller cannot tell
// them apart.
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

// 0 also stands for an unknown or non-number key, even where the setting's own range excludes it,
// as display.width does with its minimum of 320.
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

// The cases follow the order of the alternatives in Settings::Value: bool, long long, then text.
// Reordering the variant means changing this switch.
const char* typeName(const Settings::Value& v) {
    switch (v.index()) {
        case 0:
            return "true or false";
        case 1:
            return "a whole number";
        default:
            return "a quoted text";
    }
}

}  // namespace

namespace {

// A line's text without the spaces, tabs and carriage return around it.
std::string_view trimmed(std::string_view line) {
    // The carriage return matters for files with CRLF endings, because lines are split at the
    // newline alone.
    const char* space = " \t\r";
    size_t a = line.find_first_not_of(space);
    if (a == std::string_view::npos) return {};
    // A non-blank character is known to exist here, so find_last_not_of finds one too. In "  [x] "
    // the first is at 2 and the last at 4, giving a length of 3.
    return line.substr(a, line.find_last_not_of(space) - a + 1);
}

// Whether a line that could not be read sets the country lookup's switch (its key part names it).
bool namesCountryLookup(std::string_view line) {
    // Looking only before the first '=' keeps a value that mentions the name from counting.
    // Without any '=', find gives npos and the whole line is searched.
    return line.substr(0, line.find('=')).find("country_lookup") != std::string_view::npos;
}

// The section that stands in for a header that could not be read: no setting lives under it, so
// what follows it up to the next header is skipped rather than taken into the section before.
std::string standInSection(size_t line) {
    // The line number keeps two broken headers apart; the same table name twice would itself be a
    // TOML error.
    return "(unreadable header on line " + std::to_string(line) + ")";
}

}  // namespace

namespace {

// What is wrong with one control's place as the file gives it, or "" when it reads.
std::string placeProblem(const toml::node& v, Settings::ControlPlace& out) {
    // Returns the tail of a sentence that readLayouts() begins with the control's name.
    const toml::array* a = v.as_array();
    if (!a || a->size() != 3) return "must be [x, y, size]";
    float n[3];
    for (size_t i = 0; i < 3; ++i) {
        const toml::node& e = *a->get(i);
        // value_exact does not convert, so floats and integers are tried in turn: [0.5, 0.5, 1]
        // reads although its last number is an integer.
        if (auto d = e.value_exact<double>())
            n[i] = static_cast<float>(*d);
        else if (auto k = e.value_exact<int64_t>())
            n[i] = static_cast<float>(*k);
        else
            return "must be [x, y, size], three numbers";
    }
    // Filled before the range check, so the caller may use it only when the returned text is
    // empty.
    out = {n[0], n[1], n[2]};
    if (!Settings::validPlace(out))
        return "must have x and y from 0 to 1 and a size from 0.5 to 2.5";
    return {};
}

}  // namespace

namespace {

// Gathers each class into a local layout and stores it only if every entry was good. A template,
// so that load() can pass its report lambda directly.
template <class Report>
void readLayouts(Settings& s, const toml::table& layouts, Report& report) {
    using ControlLayout = Settings::ControlLayout;
    using ControlPlace = Settings::ControlPlace;
    const auto& classes = Settings::aspectClasses();
    const auto& names = Settings::layoutControls();
    for (auto& [cls, node] : layouts) {
        const std::string c(cls.str());
        if (std::find(classes.begin(), classes.end(), c) == classes.end()) {
            report(node, "unknown layout class '" + c +
                             "' ignored (the classes are 4:3, 16:9 "
                             "and 20:9)");
            continue;
        }
        const toml::table* t = node.as_table();
        if (!t) {
            report(node,
                   "'layout." + c + "' must be a table; the default " + c + " layout is used");
            continue;
        }
        ControlLayout l;
        bool bad = false;
        for (auto& [key, value] : *t) {
            const std::string k(key.str());
            std::string why;
            ControlPlace p;
            if (std::find(names.begin(), names.end(), k) == names.end())
                why = "is no control of the layout";
            else
                why = placeProblem(value, p);
            if (!why.empty()) {
                report(value, "'" + k + "' in the " + c + " layout " + why + "; the default " + c +
                                  " layout is used");
                // The loop goes on after a bad entry so that every one in the class is reported in
                // the same run.
                bad = true;
                continue;
            }
            l[k] = p;
        }
        // Names and places have been checked above, so setLayout() has nothing left to refuse. An
        // empty table leaves the default standing.
        if (!bad && !l.empty()) s.setLayout(c, l);
    }
}

}  // namespace

// Works in two stages: first it sets unreadable lines aside until the text parses, then it walks
// the tables and checks each value against known(). Values start at their defaults, so rejecting
// one means simply not storing it.
Settings Settings::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    Settings s;
    // Set before any early return, so that a missing file still leaves saveControls() a path to
    // write to.
    s.file_ = file;
    const std::string name = file.string();
    TextFile f = readTextFile(file, kMaxFileBytes);
    switch (f.status) {
        case TextFile::Status::Read:
            break;
        case TextFile::Status::Missing:
            return s;
        case TextFile::Status::Folder:
            problems.push_back(name + ": is a folder, not a settings file; using the defaults");
            return s;
        case TextFile::Status::TooLarge:
            problems.push_back(name + ": the settings file is over 1 MiB; using the defaults");
            return s;
        case TextFile::Status::Unreadable:
            problems.push_back(name + ": cannot read the settings file (" + f.why +
                               "); using the defaults");
            return s;
    }

    // Problems in the order of the file: (line, message).
    std::vector<std::pair<size_t, std::string>> found;
    auto at = [&](size_t line) { return name + ":" + std::to_string(line) + ": "; };
    bool lookupOff = false;  // the privacy switch fails closed

    // A line that is not TOML is set aside (emptied, or a broken header replaced by a stand-in
    // section) and the file read again, until it reads or kMaxBrokenLines lines are set aside.
    std::vector<std::string> lines;
    // The <= yields a final empty line after a trailing newline, and one line for an empty file:
    // "a\n" gives "a" and "".
    for (size_t from = 0; from <= f.text.size();) {
        size_t end = f.text.find('\n', from);
        if (end == std::string::npos) end = f.text.size();
        lines.emplace_back(f.text, from, end - from);
        from = end + 1;
    }
    // Marks lines already emptied or replaced. An error on one of them again means that another
    // round would make no progress.
    std::vector<bool> setAside(lines.size(), false);
    std::set<std::string, std::less<>> standIns;
    toml::table root;
    for (int broken = 0;; ++broken) {
        std::string text;
        text.reserve(f.text.size());
        // Set-aside lines keep their slot, so line numbers from the parser still match the file.
        for (const std::string& l : lines) (text += l) += '\n';
        try {
            root = toml::parse(text, name);
            break;
        } catch (const toml::parse_error& e) {
            const size_t line = e.source().begin.line;
            const std::string what(e.description());
            const bool canSkip = line >= 1 && line <= lines.size() && !setAside[line - 1];
            // broken counts the errors already handled, so 32 lines can be set aside and the 33rd
            // error gives up. The reports in found are then dropped in favour of this single one.
            if (!canSkip || broken >= kMaxBrokenLines) {
                problems.push_back(at(line) + what +
                                   (canSkip ? "; more than " + std::to_string(kMaxBrokenLines) +
                                                  " lines cannot be read"
                                            : std::string()) +
                                   "; using the defaults");
                Settings none;
                none.file_ = file;
                return none;
            }
            std::string& l = lines[line - 1];
            setAside[line - 1] = true;
            if (trimmed(l).starts_with('[')) {
                std::string section = standInSection(line);
                found.emplace_back(line, at(line) + what +
                                             "; the settings under this header are skipped, up "
                                             "to the next header");
                // The quotes are needed because the name holds spaces and parentheses, which a
                // bare TOML key may not. It parses back to the exact text in standIns, which is
                // how the loop below recognises it.
                l = "[\"" + section + "\"]";
                standIns.insert(std::move(section));
            } else {
                // Must be tested before the line is cleared below.
                const bool lookup = namesCountryLookup(trimmed(l));
                lookupOff = lookupOff || lookup;
                found.emplace_back(line, at(line) + what + "; that line is skipped" +
                                             (lookup ? ", and the country lookup is off" : ""));
                l.clear();
            }
        }
    }

    auto report = [&](const toml::node& n, std::string msg) {
        found.emplace_back(n.source().begin.line, where(file, n.source()) + ": " + std::move(msg));
    };
    for (auto& [section, node] : root) {
        auto* table = node.as_table();
        if (table && standIns.contains(section.str())) {
            // Already reported with its header; only the privacy switch needs a word here.
            for (auto& [key, value] : *table)
                if (key.str() == "country_lookup") {
                    lookupOff = true;
                    report(value,
                           "'country_lookup' is under a header that cannot be read; the "
                           "country lookup is off");
                }
            continue;
        }
        // Catches a key written above the first header, since settings only exist inside a
        // section.
        if (!table) {
            report(node, "unknown setting '" + std::string(section.str()) + "' ignored");
            continue;
        }
        // Handled apart because its keys are class names, which values_ does not hold; the general
        // loop would report them as unknown.
        if (section.str() == "layout") {
            readLayouts(s, *table, report);
            continue;
        }
        for (auto& [key, value] : *table) {
            std::string full = std::string(section.str()) + "." + std::string(key.str());
            // Still the default at this point, as a TOML key occurs once per table. Its type
            // decides how the value is read.
            auto it = s.values_.find(full);
            if (it == s.values_.end()) {
                report(value, "unknown setting '" + full + "' ignored");
                continue;
            }
            std::optional<Value> read;
            if (std::holds_alternative<bool>(it->second)) {
                // No conversion is made: 1 is not taken as true, nor 100.0 as a whole number.
                if (auto v = value.value_exact<bool>()) read = *v;
            } else if (std::holds_alternative<long long>(it->second)) {
                if (auto v = value.value_exact<int64_t>()) read = static_cast<long long>(*v);
            } else if (auto v = value.value_exact<std::string>()) {
                read = *v;
            }
            // Cannot be null: the key was found in values_, whose keys all come from known().
            const Known& entry = *entryOf(full);
            // Tested ahead of the general type error, which would keep the default and so leave
            // the lookup on.
            if (!read && full == kCountryLookupKey) {
                lookupOff = true;
                report(value, "'" + full + "' must be true or false; the country lookup is off");
            } else if (!read) {
                report(value,
                       "'" + full + "' must be " + typeName(it->second) + "; using its default");
            } else if (entry.link && !entry.allows(*read)) {
                std::string why;
                // Called again only to get the reason for the report.
                openAllowed(std::get<std::string>(*read), &why);
                report(value, "'" + full + "' must be " + entry.allowedText() + " (" + why +
                                  "); its button is hidden");
            } else if (!entry.allows(*read)) {
                report(value,
                       "'" + full + "' must be " + entry.allowedText() + "; using its default");
            } else {
                it->second = std::move(*read);
            }
        }
    }
    // Applied after all values are read, so it wins over a valid country_lookup = true elsewhere
    // in the file.
    if (lookupOff) s.values_.at(std::string(kCountryLookupKey)) = false;
    // toml++ tables iterate by key, not by position in the file, so the reports need sorting by
    // line. The stable sort keeps those on one line in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& p : found) problems.push_back(std::move(p.second));
    return s;
}

}  // namespace horde

namespace horde {

namespace {

// A number as TOML writes it: short, and always with a point so that it reads back as a float.
std::string tomlNumber(float v) {
    // Four decimals with the trailing zeros cut, but one digit kept after the point: 0.5 goes from
    // "0.5000" to "0.5" and 1 from "1.0000" to "1.0". Finer digits are rounded away on saving.
    std::ostringstream o;
    o.precision(4);
    o << std::fixed << v;
    std::string t = o.str();
    while (t.size() > 1 && t.back() == '0' && t[t.size() - 2] != '.') t.pop_back();
    return t;
}

// Whether a trimmed line is the header of a section saveControls writes.
bool controlsHeader(std::string_view l) {
    if (!l.starts_with('[')) return false;
    std::string h;
    // Collects the text up to the first ']' without brackets or blanks, so "[ controls ]" gives
    // "controls" and [layout."16:9"] gives layout."16:9", which the prefix test accepts.
    for (char ch : l.substr(0, l.find(']') == std::string_view::npos ? l.size() : l.find(']')))
        if (ch != ' ' && ch != '\t' && ch != '[') h += ch;
    return h == "controls" || h.starts_with("layout.") || h == "layout";
}

}  // namespace

// Reads the file afresh, copies the lines outside its own sections, appends those sections from
// memory and swaps the result in. They therefore end up last in the file, wherever they stood
// before.
bool Settings::saveControls(std::string* why) const {
    auto fail = [&](std::string w) {
        if (why) *why = std::move(w);
        return false;
    };
    if (file_.empty()) return fail("there is no settings file");
    // A missing file is not among the failures below, so the first save can create it.
    TextFile f = readTextFile(file_, kMaxFileBytes);
    if (f.status == TextFile::Status::Folder) return fail(file_.string() + " is a folder");
    if (f.status == TextFile::Status::TooLarge) return fail(file_.string() + " is over 1 MiB");
    if (f.status == TextFile::Status::Unreadable)
        return fail("cannot read " + file_.string() + " (" + f.why + ")");

    // The file's own lines, less the sections written below.
    std::string out;
    bool skipping = false;
    for (size_t from = 0; from < f.text.size();) {
        size_t end = f.text.find('\n', from);
        if (end == std::string::npos) end = f.text.size();
        const std::string_view line(f.text.data() + from, end - from);
        const std::string_view t = trimmed(line);
        // Each header decides anew, and the lines after it follow that decision. Lines before the
        // first header are kept.
        if (t.starts_with('[')) skipping = controlsHeader(t);
        // Copies the untrimmed line, so indentation and carriage returns survive. A last line
        // without a newline gains one.
        if (!skipping) (out += line) += '\n';
        from = end + 1;
    }
    // Cuts trailing blank lines to none before adding one separator. Without this, the separator
    // from each earlier save would stay and the gap would grow.
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    if (!out.empty()) out += '\n';

    out += "[controls]\n";
    for (const Known& k : known()) {
        const std::string_view key(k.key);
        if (!key.starts_with("controls.")) continue;
        // 9 is the length of "controls.", so "controls.opacity" is written as "opacity".
        out += std::string(key.substr(9)) + " = ";
        const Value& v = values_.at(std::string(key));
        // Only booleans and whole numbers are written, which covers the present controls entries.
        // A text setting in this section would need its own branch, with quoting.
        if (auto* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
        if (auto* n = std::get_if<long long>(&v)) out += std::to_string(*n);
        out += '\n';
    }
    for (const std::string& cls : aspectClasses()) {
        const ControlLayout* l = layout(cls);
        // A class at its default gets no section, and the old one was skipped above, so a reset
        // layout also disappears from the file.
        if (!l) continue;
        // The class name is quoted because a bare TOML key cannot hold a colon.
        out += "\n[layout.\"" + cls + "\"]\n";
        for (auto& [name, p] : *l)
            out += name + " = [" + tomlNumber(p.x) + ", " + tomlNumber(p.y) + ", " +
                   tomlNumber(p.size) + "]\n";
    }

    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the temporary
    // file fails and is reported below.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // Placed beside the target so that the rename stays within one folder; a file x.toml is first
    // written as x.toml.new.
    std::filesystem::path temp = file_;
    temp += ".new";
    {
        // Binary mode writes the line endings exactly as collected. The enclosing block closes the
        // stream before the rename.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << out;
        // Pushes buffered data out first, so that a write error such as a full disk shows in the
        // test that follows.
        o.flush();
        if (!o) {
            std::filesystem::remove(temp, ec);
            return fail("cannot write " + temp.string());
        }
    }
    // Replaces an existing file in one step, so the old settings stay in place until the new file
    // is fully written.
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + file_.string() + " (" + ec.message() + ")");
    }
    return true;
}

}  // namespace horde
