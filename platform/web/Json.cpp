// The JSON-to-record mapper on nlohmann-json's event parser: top-level values only, bounded depth.
#include "platform/web/Json.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace horde {

namespace {

using Json = nlohmann::json;

// A top-level value of the document, as far as a field can take it.
struct Value {
    // Integers are split by sign so that both the full uint64_t and the full int64_t range are
    // held exactly. Null is the default, so a plain Value{} already stands for a JSON null.
    enum Type { Null, Bool, Negative, Unsigned, Float, String, Container } type = Null;
    bool flag = false;
    int64_t negative = 0;
    uint64_t positive = 0;
    // Set for all three number types, so a Float or Double field also takes a value written as an
    // integer.
    double number = 0;
    std::string text;  // a string's value, or a number's source text
};

const char* typeName(Value::Type t) {
    switch (t) {
        case Value::Null:
            return "null";
        case Value::Bool:
            return "a boolean";
        case Value::Negative:
        case Value::Unsigned:
            return "an integer";
        case Value::Float:
            return "a number";
        case Value::String:
            return "a string";
        case Value::Container:
            return "an object or array";
    }
    return "a value";
}

const char* kindName(JsonKind k) {
    switch (k) {
        case JsonKind::Text:
            return "a string";
        case JsonKind::TextOrNumber:
            return "a string or number";
        case JsonKind::Bool:
            return "a boolean";
        case JsonKind::Int:
            return "a 32-bit integer";
        case JsonKind::Int64:
            return "a 64-bit integer";
        case JsonKind::Float:
            return "a float";
        case JsonKind::Double:
            return "a number";
    }
    return "a value";
}

// Event handler for Json::sax_parse: keeps the top-level object's values, counts depth, and
// stops the parse (returns false) at the first thing it refuses.
class TopLevel {
public:
    // std::less<> lets mapJsonObject look up a slot's string_view name without building a
    // std::string.
    std::map<std::string, Value, std::less<>> values;
    std::string error;

    bool null() { return put(Value{}); }
    bool boolean(bool b) {
        Value v;
        v.type = Value::Bool;
        v.flag = b;
        return put(std::move(v));
    }
    bool number_integer(Json::number_integer_t i) {
        Value v;
        v.type = Value::Negative;  // the parser reports non-negative integers as unsigned
        v.negative = i;
        v.number = double(i);
        v.text = std::to_string(i);
        return put(std::move(v));
    }
    bool number_unsigned(Json::number_unsigned_t u) {
        Value v;
        v.type = Value::Unsigned;
        v.positive = u;
        v.number = double(u);
        v.text = std::to_string(u);
        return put(std::move(v));
    }
    // Keeping the source text means a TextOrNumber field receives 52.50 as "52.50", not as a
    // reformatted double.
    bool number_float(Json::number_float_t d, const Json::string_t& source) {
        Value v;
        v.type = Value::Float;
        v.number = d;
        v.text = source;
        return put(std::move(v));
    }
    bool string(Json::string_t& s) {
        Value v;
        v.type = Value::String;
        v.text = std::move(s);
        return put(std::move(v));
    }
    bool binary(Json::binary_t&) { return put(container()); }  // not produced by JSON text
    // The root object is not a value of any field, and put() would refuse it at depth 0, so only
    // nested objects are recorded. start_array has no such exception, which is how a root array is
    // turned down.
    bool start_object(std::size_t) {
        if (depth_ > 0 && !put(container())) return false;
        return enter();
    }
    // Keys of nested objects are dropped: their container was already stored under its own
    // top-level key when it opened.
    bool key(Json::string_t& k) {
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        if (!put(container())) return false;
        return enter();
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) error = std::string("not valid JSON: ") + e.what();
        return false;
    }

private:
    static Value container() {
        Value v;
        v.type = Value::Container;
        return v;
    }
    // The root object takes the depth to 1, so with a limit of 64 the 64th level passes and the
    // 65th stops the parse.
    bool enter() {
        if (++depth_ > kMaxJsonDepth) {
            error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        return true;
    }
    // A value at the current depth: a field value at depth 1, refused at depth 0, ignored deeper.
    bool put(Value v) {
        // Reached by a root that is not an object, such as 5 or [1], because only enter() raises
        // the depth.
        if (depth_ == 0) {
            error = "the JSON document is not an object";
            return false;
        }
        // The last one wins even when it is null: {"a":1,"a":null} leaves the field for "a" as it
        // was.
        if (depth_ == 1) values.insert_or_assign(key_, std::move(v));  // a repeated key: the last
        return true;
    }

    int depth_ = 0;
    std::string key_;
};

// Converts an integer value to T, or returns false and leaves `out` alone. Float values fail here
// whatever their size, so 1.0 is refused for an integer field just as 1.5 is.
template <class T>
bool integerInRange(const Value& v, T& out) {
    if (v.type == Value::Unsigned) {
        // The comparison is done in 64 bits before narrowing: 3000000000 is refused for an int,
        // whose maximum is 2147483647, instead of wrapping to a negative number.
        if (v.positive > uint64_t(std::numeric_limits<T>::max())) return false;
        out = T(v.positive);
        return true;
    }
    if (v.type == Value::Negative) {
        // The lower limit itself passes: for a 32-bit int, -2147483648 fits and -2147483649 does
        // not.
        if (v.negative < int64_t(std::numeric_limits<T>::min()) ||
            v.negative > int64_t(std::numeric_limits<T>::max()))
            return false;
        out = T(v.negative);
        return true;
    }
    return false;
}

bool isNumber(const Value& v) {
    return v.type == Value::Negative || v.type == Value::Unsigned || v.type == Value::Float;
}

// Whether `v` fits `kind`; writes nothing.
bool fits(const Value& v, JsonKind kind) {
    switch (kind) {
        case JsonKind::Text:
            return v.type == Value::String;
        case JsonKind::TextOrNumber:
            return v.type == Value::String || isNumber(v);
        case JsonKind::Bool:
            return v.type == Value::Bool;
        case JsonKind::Int: {
            // A scratch target; only the range result matters here, and write() repeats the
            // conversion into the real field.
            int i;
            return integerInRange(v, i);
        }
        case JsonKind::Int64: {
            int64_t i;
            return integerInRange(v, i);
        }
        case JsonKind::Float:
            // Bounds the narrowing in write(): 1e39 is refused because a float ends near 3.4e38.
            // Lost precision is accepted, so 16777217 is stored as 16777216.
            return isNumber(v) && std::isfinite(v.number) &&
                   std::fabs(v.number) <= double(std::numeric_limits<float>::max());
        case JsonKind::Double:
            return isNumber(v) && std::isfinite(v.number);
    }
    return false;
}

// Stores the value without reporting anything, so fits() must have accepted the same value and
// kind before. The casts rely on `target` pointing to the type that belongs to `kind`, as
// JsonField::bind sets it up.
void write(const Value& v, const JsonSlot& s) {
    switch (s.kind) {
        case JsonKind::Text:
        // Both kinds copy the same member, since `text` holds either the string's value or the
        // number's digits.
        case JsonKind::TextOrNumber:
            *static_cast<std::string*>(s.target) = v.text;
            break;
        case JsonKind::Bool:
            *static_cast<bool*>(s.target) = v.flag;
            break;
        case JsonKind::Int:
            integerInRange(v, *static_cast<int*>(s.target));
            break;
        case JsonKind::Int64:
            integerInRange(v, *static_cast<int64_t*>(s.target));
            break;
        case JsonKind::Float:
            *static_cast<float*>(s.target) = float(v.number);
            break;
        case JsonKind::Double:
            *static_cast<double*>(s.target) = v.number;
            break;
    }
}

}  // namespace

// Works in three steps: TopLevel collects the root object's values in one parse, a first loop
// checks every slot with fits(), and a second loop stores them with write(). Any early return
// therefore happens before the first store.
std::string mapJsonObject(std::string_view text, std::span<const JsonSlot> slots) {
    if (text.size() > kMaxJsonBytes)
        return "JSON text longer than " + std::to_string(kMaxJsonBytes) + " bytes";
    TopLevel doc;
    // Strict mode makes text after the closing brace an error, so {} followed by x is rejected.
    bool parsed =
        Json::sax_parse(text.begin(), text.end(), &doc, nlohmann::detail::input_format_t::json,
                        /*strict=*/true);
    // The handler's own message is preferred, as it tells a wrong root or too much depth from
    // broken syntax; the general text covers a stop that left no message.
    if (!parsed || !doc.error.empty()) return doc.error.empty() ? "not valid JSON" : doc.error;

    // Check every field first, so that an error leaves the record untouched.
    for (const JsonSlot& s : slots) {
        auto it = doc.values.find(s.name);
        if (it == doc.values.end() || it->second.type == Value::Null) continue;
        if (!fits(it->second, s.kind))
            return "field \"" + std::string(s.name) + "\": expected " + kindName(s.kind) +
                   ", found " + typeName(it->second.type) +
                   (isNumber(it->second) ? " (" + it->second.text + ")" : std::string());
    }
    // Nothing can fail from here on, because each value was already matched against its slot. The
    // skip of absent and null values must stay the same as in the loop above, or write() would get
    // values that were never checked.
    for (const JsonSlot& s : slots) {
        auto it = doc.values.find(s.name);
        if (it == doc.values.end() || it->second.type == Value::Null) continue;
        write(it->second, s);
    }
    return {};
}

}  // namespace horde
