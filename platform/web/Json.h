// Maps a JSON object to a record by field name (text, number and bool fields); the parser stays
// hidden.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horde {

// Longest JSON text the mapper reads, and the deepest nesting it accepts (the top-level object
// is level 1; each array or object inside adds one).
inline constexpr size_t kMaxJsonBytes = 1u << 20;
inline constexpr int kMaxJsonDepth = 64;

// What a field takes from the document:
//   Text          a JSON string
//   TextOrNumber  a JSON string, or a number kept as its text ("52.5", "-3")
//   Bool          true or false
//   Int, Int64    a JSON integer within the field's range (1.5 and 1e3 are refused)
//   Float, Double any JSON number within the field's range
// A JSON null counts as absent. Objects and arrays are never taken by a field.
enum class JsonKind : uint8_t { Text, TextOrNumber, Bool, Int, Int64, Float, Double };

// A field bound to one record's member: what the parser side fills. Built by JsonField::bind.
struct JsonSlot {
    std::string_view name;
    JsonKind kind;
    void* target;  // std::string*, bool*, int*, int64_t*, float* or double* by kind
};

// One field of record R: its JSON key and its member. A record lists its fields in a static
// member function, so the mapper finds them without the record knowing the parser:
//
//   struct Feed {
//       bool Show = false;
//       std::string Name;
//       static auto jsonFields() {
//           return std::array{horde::JsonField<Feed>{"Show", &Feed::Show},
//                             horde::JsonField<Feed>{"Name", &Feed::Name}};
//       }
//   };
template <class R>
class JsonField {
public:
    JsonField(const char* key, std::string R::*m, JsonKind kind = JsonKind::Text)
        : key_(key), kind_(kind == JsonKind::TextOrNumber ? kind : JsonKind::Text), member_(m) {}
    JsonField(const char* key, bool R::*m) : key_(key), kind_(JsonKind::Bool), member_(m) {}
    JsonField(const char* key, int R::*m) : key_(key), kind_(JsonKind::Int), member_(m) {}
    JsonField(const char* key, int64_t R::*m) : key_(key), kind_(JsonKind::Int64), member_(m) {}
    JsonField(const char* key, float R::*m) : key_(key), kind_(JsonKind::Float), member_(m) {}
    JsonField(const char* key, double R::*m) : key_(key), kind_(JsonKind::Double), member_(m) {}

    const char* key() const { return key_; }
    JsonKind kind() const { return kind_; }
    JsonSlot bind(R& record) const {
        void* target = std::visit([&](auto m) -> void* { return &(record.*m); }, member_);
        return {key_, kind_, target};
    }

private:
    const char* key_;
    JsonKind kind_;
    std::variant<std::string R::*, bool R::*, int R::*, int64_t R::*, float R::*, double R::*>
        member_;
};

// The outcome of a mapping: the record, and an error that is empty exactly when it worked.
template <class R>
struct JsonRecord {
    R value{};          // on error: a default record, never a half-filled one
    std::string error;  // for the log: what was wrong, in plain words
    explicit operator bool() const { return error.empty(); }
    const R* operator->() const { return &value; }
};

// Parses `text` as one JSON object and fills the slots whose keys it holds; keys the slots do
// not name are ignored, slots whose key is absent (or null) keep their value. All or nothing:
// on an error no slot is written. Errors: not valid JSON (including invalid UTF-8 and trailing
// text), not an object, over kMaxJsonBytes, nested deeper than kMaxJsonDepth, a field of the
// wrong type or out of its range. Returns "" on success. Cost: one pass over the text, memory
// for the top-level values only (nested values are skipped, never built).
std::string mapJsonObject(std::string_view text, std::span<const JsonSlot> slots);

// Maps `text` to a fresh R through R::jsonFields().
template <class R>
JsonRecord<R> fromJson(std::string_view text) {
    JsonRecord<R> out;
    std::vector<JsonSlot> slots;
    for (const auto& f : R::jsonFields()) slots.push_back(f.bind(out.value));
    out.error = mapJsonObject(text, slots);
    return out;
}

}  // namespace horde
