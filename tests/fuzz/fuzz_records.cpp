// libFuzzer target for the two records the online extras read from the network: the
// notification feed document and the geolocation reply. Any bytes must give either a filled
// record or an error with a default record, never a crash, a hang or a half-filled record.
//
// A success is checked against a second, independent reading of the same text with
// nlohmann-json's DOM parser (safe there: a mapped text is at most kMaxJsonDepth deep): every
// field must hold what the document holds under its key, or its default when the key is
// absent or null.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "online/Country.h"
#include "online/Ombrindata.h"

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const char* what) {
    __builtin_printf("record mapping disagrees with the document: %s\n", what);
    std::abort();
}

// A text field against the document's value under `key` (absent or null: empty).
void expectText(const Json& doc, const char* key, const std::string& got, bool numberAllowed) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) {
        if (!got.empty()) fail(key);
        return;
    }
    if (it->is_string()) {
        if (got != it->get<std::string>()) fail(key);
        return;
    }
    if (!numberAllowed || !it->is_number()) fail(key);  // a wrong type must have failed
    // A number is kept as its source text; compare as numbers, the text's spelling is free.
    char* end = nullptr;
    double v = std::strtod(got.c_str(), &end);
    if (got.empty() || *end != '\0') fail(key);
    double want = it->get<double>();
    if (!(v == want || (v - want) * (v - want) <= 1e-12 * (want * want + 1))) fail(key);
}

// A bool field against the document (absent or null: false).
void expectBool(const Json& doc, const char* key, bool got) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) {
        if (got) fail(key);
        return;
    }
    if (!it->is_boolean() || it->get<bool>() != got) fail(key);
}

// Maps `text` to R; a failed mapping must leave every field at its default.
template <class R>
horde::JsonRecord<R> mapChecked(std::string_view text) {
    horde::JsonRecord<R> r = horde::fromJson<R>(text);
    if (r) return r;
    R fresh{};
    for (const auto& f : R::jsonFields()) {
        auto got = f.bind(r.value), want = f.bind(fresh);
        bool same =
            f.kind() == horde::JsonKind::Bool
                ? *static_cast<bool*>(got.target) == *static_cast<bool*>(want.target)
                : *static_cast<std::string*>(got.target) == *static_cast<std::string*>(want.target);
        if (!same) fail("a failed mapping left a field filled");
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto feed = mapChecked<horde::Ombrindata>(text);
    auto country = mapChecked<horde::Country>(text);
    if (!feed && !country) return 0;

    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) fail("mapped a text that is not one JSON object");
    if (feed) {
        const auto& f = feed.value;
        expectBool(doc, "Show", f.Show);
        expectText(doc, "Name", f.Name, false);
        expectText(doc, "ImageURL", f.ImageURL, false);
        expectBool(doc, "ClickAble", f.ClickAble);
        expectText(doc, "ClickLink", f.ClickLink, false);
        expectBool(doc, "PakistanDay", f.PakistanDay);
    }
    if (country) {
        const auto& c = country.value;
        horde::Country probe = c;
        for (const auto& field : horde::Country::jsonFields())
            expectText(doc, field.key(), *static_cast<const std::string*>(field.bind(probe).target),
                       field.kind() == horde::JsonKind::TextOrNumber);
    }
    return 0;
}
