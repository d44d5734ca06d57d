// `horde prefs`: list, read, write and reset the game's saved keys, typed by the game's key table.
#include "app/Prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "base/SavedKeys.h"
#include "platform/store/Store.h"
#include "platform/text/FloatChars.h"

namespace horde::app {

namespace {

// Serves the prefs subcommands, with the key table deciding how each value is parsed, looked up,
// printed and stored. runPrefs picks the branch by verb and word count; set passes the text
// through parseSavedValue for its type, then through keys::usable for its range, and only then
// writes and flushes. Reads go through stored, which leaves the caller's value alone when nothing
// matches, so callers load the table default first.
const keys::KeyInfo* findKey(const std::string& name) { return keys::find(name); }

// Both types travel as double. Nine significant digits are enough to tell any two floats apart, so
// a float 0.1 shows as 0.100000001.
std::string show(bool isFloat, double v) {
    char buf[64];
    if (isFloat)
        std::snprintf(buf, sizeof buf, "%.9g", v);
    else
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
}

// The type must match as well as the name: a float entry under an int key's name counts as not
// stored, and value is then left untouched.
bool stored(const Store& store, const keys::KeyInfo& k, double& value) {
    for (const auto& e : store.entries())
        if (e.key == k.name && e.isFloat == (k.type == keys::KeyType::Float)) {
            value = e.value;
            return true;
        }
    return false;
}

int list(const Store& store, std::ostream& out) {
    out << "saved keys in " << (store.path().empty() ? "memory" : store.path().string()) << "\n";
    auto row = [&](const keys::KeyInfo& k) {
        bool isFloat = k.type == keys::KeyType::Float;
        // Left unset on purpose of the order below: it is read only after stored has returned true
        // and filled it.
        double v;
        out << "  " << std::string(k.name) << " (" << (isFloat ? "float" : "int") << ") = ";
        if (!stored(store, k, v))
            out << show(isFloat, k.absent) << "  (absent)\n";
        else if (keys::usable(k, isFloat, v))
            out << show(isFloat, v) << "\n";
        else
            out << show(isFloat, v) << "  (the game cannot use this value: it keeps "
                << keys::usableValues(k) << " there)\n";
    };
    for (const auto& k : keys::kAll) row(k);
    for (const auto& k : keys::kAttachmentKeys) row(k);
    for (const auto& k : keys::kVolumeKeys) row(k);
    // This second pass shows what the rows above passed over: entries with an unknown name, or
    // with a known name but the other type. In the latter case the key has already been listed as
    // absent.
    for (const auto& e : store.entries()) {
        const auto* k = findKey(e.key);
        if (!k || (k->type == keys::KeyType::Float) != e.isFloat)
            out << "  " << e.key << " (" << (e.isFloat ? "float" : "int")
                << ") = " << show(e.isFloat, e.value) << "  (not read by the game)\n";
    }
    return 0;
}

}  // namespace

std::string parseSavedValue(const std::string& key, const std::string& text, TypedValue& out) {
    const auto* k = findKey(key);
    // Filled in before the early return, so the caller can tell an unknown key from a malformed
    // value.
    out.key = key;
    out.isKnownKey = k != nullptr;
    if (!k) return "'" + key + "' is not one of the game's saved keys (see 'horde prefs list')";
    out.isFloat = k->type == keys::KeyType::Float;
    const char* b = text.data();
    const char* e = b + text.size();
    if (!out.isFloat) {
        // The whole text must be used up, so '12x' is refused because p stops at the x. A leading
        // space or plus sign and a number too large for int are refused too.
        auto [p, ec] = std::from_chars(b, e, out.intValue);
        if (text.empty() || ec != std::errc() || p != e)
            return key + " holds a whole number; '" + text + "' is not one";
    } else {
        auto [p, ec] = fromChars(b, e, out.floatValue);
        // The finite check keeps infinities and NaN out of the store, even if the parser accepts
        // them.
        if (text.empty() || ec != std::errc() || p != e || !std::isfinite(out.floatValue))
            return key + " holds a number; '" + text + "' is not one";
    }
    return {};
}

TypedValue readSavedValue(const Store& store, const std::string& key) {
    TypedValue v;
    v.key = key;
    const auto* k = findKey(key);
    v.isKnownKey = k != nullptr;
    if (!k) return v;
    v.isFloat = k->type == keys::KeyType::Float;
    // The default goes in first, and stored replaces it only when it finds a matching entry.
    double d = k->absent;
    stored(store, *k, d);
    if (v.isFloat)
        v.floatValue = static_cast<float>(d);
    else
        v.intValue = static_cast<int>(d);
    return v;
}

int runPrefs(Store& store, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err) {
    const std::string verb = args.empty() ? "list" : args[0];
    if (verb == "list" && args.size() <= 1) return list(store, out);

    if (verb == "get" && args.size() == 2) {
        const auto* k = findKey(args[1]);
        if (!k) {
            err << "horde: '" << args[1]
                << "' is not one of the game's saved keys (see 'horde prefs list')\n";
            return 2;
        }
        bool isFloat = k->type == keys::KeyType::Float;
        double v = k->absent;
        stored(store, *k, v);
        out << show(isFloat, v) << "\n";
        return 0;
    }

    if (verb == "set" && args.size() == 3) {
        TypedValue v;
        if (std::string msg = parseSavedValue(args[1], args[2], v); !msg.empty()) {
            err << "horde: " << msg << "\n";
            return 2;
        }
        // Parsing succeeded, so the key is in the table and the pointer is not null.
        const keys::KeyInfo& k = *findKey(v.key);
        // Parsing settled only the type; this check refuses a well-formed number that the key
        // cannot hold.
        if (!keys::usable(k, v.isFloat, v.isFloat ? v.floatValue : v.intValue)) {
            err << "horde: the game cannot use " << args[2] << " for " << v.key << ": it keeps "
                << keys::usableValues(k) << " there\n";
            return 2;
        }
        if (v.isFloat)
            store.setFloat(v.key, v.floatValue);
        else
            store.setInt(v.key, v.intValue);
        // The new value counts as saved only once the flush succeeds; a failure gives status 1,
        // apart from the 2 of a wrong request.
        if (!store.flush()) {
            err << "horde: " << v.key << " was not saved: the save file " << store.path().string()
                << " could not be written\n";
            return 1;
        }
        return 0;
    }

    if (verb == "reset" && (args.size() == 1 || (args.size() == 2 && args[1] == "--yes"))) {
        if (args.size() == 1) {
            out << "Remove every saved key (coins, guns, progress, career, settings) from "
                << store.path().string() << "? Type 'yes' to confirm: " << std::flush;
            std::string answer;
            // Only the exact word goes on: 'y', 'Yes', an empty line or the end of input all
            // remove nothing and return 1.
            if (!std::getline(in, answer) || answer != "yes") {
                out << "nothing removed\n";
                return 1;
            }
        }
        if (!store.clear()) {
            err << "horde: the save file could not be written; nothing was removed\n";
            return 1;
        }
        out << "every saved key removed\n";
        return 0;
    }

    // Reached by an unknown verb and also by a known one with the wrong number of words, such as
    // get without a key.
    err << "horde: usage: horde prefs [list | get KEY | set KEY VALUE | reset [--yes]]\n";
    return 2;
}

}  // namespace horde::app
