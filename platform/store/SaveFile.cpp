// The save file's text: JSON through nlohmann-json.
#include "platform/store/SaveFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/store/Store.h"

namespace horde::savefile {

namespace {

using nlohmann::json;

// Turns a store's values into JSON text and back. Export tags each value as int or float, and
// import uses the tag to choose the setter. Import works in two passes: the first checks the whole
// document and collects its values in a list, the second writes them, so a refusal in the first
// pass returns before the store is touched.
constexpr const char* kGame = "horde";
constexpr int kVersion = 1;

// JSON has no NaN or infinity, and the library would dump them as null, which readFloat rejects;
// hence the strings.
json floatValue(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

std::optional<float> readFloat(const json& v) {
    // Whole numbers count too, so {"float": 2} reads as 2.0.
    if (v.is_number()) {
        double d = v.get<double>();
        // A finite double beyond float's range has no defined conversion, so 1e39 is refused
        // before the cast.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return std::nullopt;
        return float(d);
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

struct Value {
    std::string key;
    bool isFloat;
    int i = 0;
    float f = 0;
};

Imported refused(std::string why) {
    Imported r;
    r.message = "This file is not a Horde save (" + why + "): nothing was changed.";
    return r;
}

}  // namespace

std::string exportText(const Store& store) {
    json values = json::object();
    for (const Store::Entry& e : store.entries()) {
        // Entry holds both kinds as a double. Without the int64_t cast 4321 would be written as
        // 4321.0, which importText refuses as not a whole number.
        if (e.isFloat)
            values[e.key] = {{"float", floatValue(e.value)}};
        else
            values[e.key] = {{"int", int64_t(e.value)}};
    }
    json doc = {{"game", kGame}, {"save", kVersion}, {"values", std::move(values)}};
    // Invalid UTF-8 in a key (the store keeps bytes) is written as U+FFFD rather than failing.
    return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

Imported importText(Store& store, std::string_view text) {
    if (text.size() > kMaxBytes) return refused("over 1 MiB");
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refused("not JSON");
    if (!doc.is_object()) return refused("not a JSON object");
    auto game = doc.find("game");
    if (game == doc.end() || *game != kGame) return refused("no \"game\": \"horde\"");
    auto version = doc.find("save");
    // The type test matters because the comparison below would also accept 1.0 as equal to 1.
    if (version == doc.end() || !version->is_number_integer()) return refused("no save version");
    if (*version != kVersion)
        return refused("save version " + version->dump() + ", this game reads version 1");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return refused("no \"values\" object");
    if (values->size() > kMaxValues) return refused("more than 10000 values");

    std::vector<Value> taken;
    taken.reserve(values->size());
    for (auto it = values->begin(); it != values->end(); ++it) {
        const std::string& key = it.key();
        if (key.empty() || key.size() > kMaxKeyBytes)
            return refused("a key of " + std::to_string(key.size()) + " bytes");
        const json& v = it.value();
        const std::string where = "the value of \"" + key + "\"";
        // Exactly one member, so a value carrying both tags is refused rather than one being
        // picked.
        if (!v.is_object() || v.size() != 1)
            return refused(where + " is not {\"int\": N} or {\"float\": N}");
        if (auto i = v.find("int"); i != v.end()) {
            if (!i->is_number_integer()) return refused(where + " is not a whole number");
            const int64_t n = i->get<int64_t>();
            // Above INT64_MAX the int64_t conversion wraps: 18446744073709551615 gives n = -1,
            // which would pass the range test below. The unsigned value is therefore checked
            // first.
            if (i->is_number_unsigned() && i->get<uint64_t>() > uint64_t(INT32_MAX))
                return refused(where + " is out of range");
            if (n < INT32_MIN || n > INT32_MAX) return refused(where + " is out of range");
            taken.push_back({key, false, int(n), 0});
        } else if (auto f = v.find("float"); f != v.end()) {
            std::optional<float> x = readFloat(*f);
            if (!x) return refused(where + " is not a float");
            taken.push_back({key, true, 0, *x});
        } else {
            return refused(where + " is not {\"int\": N} or {\"float\": N}");
        }
    }
    // The setters return nothing, so ok means the store took the values, not that they reached the
    // disk; deliverInput calls flush afterwards.
    for (const Value& v : taken) {
        if (v.isFloat)
            store.setFloat(v.key, v.f);
        else
            store.setInt(v.key, v.i);
    }
    Imported r;
    r.ok = true;
    r.values = taken.size();
    r.message = "Save imported: " + std::to_string(taken.size()) + " values.";
    return r;
}

}  // namespace horde::savefile
