// The JSON-to-record mapper: every field kind, defaults for absent keys, and refusal of bad text.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/web/Json.h"

using namespace horde;

namespace {

// Except for show, each default differs from zero or empty text, so a field wrongly reset by the
// mapper is told apart from one left alone.
struct Rec {
    std::string title = "untitled";
    std::string lat = "?";
    bool show = false;
    int count = -1;
    int64_t big = -1;
    float scale = 0.5f;
    double ratio = 0.25;

    // Ties each JSON key to the member it fills. A string member takes only JSON strings unless
    // its entry says TextOrNumber, so lat accepts 52.5200 while a title of 5 is refused.
    static auto jsonFields() {
        return std::array{
            JsonField<Rec>{"title", &Rec::title},
            JsonField<Rec>{"lat", &Rec::lat, JsonKind::TextOrNumber},
            JsonField<Rec>{"show", &Rec::show},
            JsonField<Rec>{"count", &Rec::count},
            JsonField<Rec>{"big", &Rec::big},
            JsonField<Rec>{"scale", &Rec::scale},
            JsonField<Rec>{"ratio", &Rec::ratio},
        };
    }
    // Compares every member, floats exactly, so one check covers the whole record.
    bool operator==(const Rec&) const = default;
};

// The object is the first level and the loops add levels - 1 arrays: nested(3) gives {"x":[[1]]},
// and nested(1) gives {"x":1}.
std::string nested(int levels) {  // the top-level object counts as one level
    std::string s = "{\"x\":";
    for (int i = 1; i < levels; ++i) s += "[";
    s += "1";
    for (int i = 1; i < levels; ++i) s += "]";
    return s + "}";
}

}  // namespace

TEST(WebJson, FillsEveryKindByKeyAndKeepsDefaultsForAbsentAndNullKeys) {
    auto r = fromJson<Rec>(R"({"title":"Eid \u00e9dition","lat":52.5200,"show":true,"count":-7,
        "big":9007199254740993,"scale":2,"ratio":1e-3,"unknown":{"deep":[1,2,{"a":null}]}})");
    ASSERT_TRUE(r) << r.error;
    // The literal is split because a hex escape takes every hex digit after it: the d of "dition"
    // would otherwise join \xa9.
    EXPECT_EQ(r->title,
              "Eid \xc3\xa9"
              "dition");
    EXPECT_EQ(r->lat, "52.5200");  // a number kept as its source text
    EXPECT_TRUE(r->show);
    EXPECT_EQ(r->count, -7);
    // The number is 2^53 + 1, the first whole number a double cannot hold; a detour through one
    // would give 9007199254740992.
    EXPECT_EQ(r->big, 9007199254740993LL);  // not rounded through a double
    EXPECT_EQ(r->scale, 2.0f);
    EXPECT_EQ(r->ratio, 1e-3);

    // Null leaves the title at its default, and the count is the largest a 32-bit int holds; one
    // more is refused in the test below.
    auto partial = fromJson<Rec>(R"({"show":true,"title":null,"count":2147483647})");
    ASSERT_TRUE(partial) << partial.error;
    Rec expected;
    expected.show = true;
    expected.count = 2147483647;
    EXPECT_EQ(partial.value, expected);

    auto text = fromJson<Rec>(R"({"lat":"-33.9"})");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->lat, "-33.9");
    EXPECT_TRUE(fromJson<Rec>("  {}  "));
}

TEST(WebJson, RefusesBadTextAndWrongTypesWithoutFillingAnything) {
    struct Case {
        const char* what;
        std::string text;
        const char* errorHas;
    };
    // Range cases sit just past the limit, except 1e39, which fits a double but not a float. 1e3
    // is refused for an int though its value is whole. The last text exceeds kMaxJsonBytes by the
    // 12 characters around its filler.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", R"({"title":"a")", "not valid JSON"},
        {"trailing text", R"({"title":"a"} x)", "not valid JSON"},
        {"two documents", R"({"title":"a"}{})", "not valid JSON"},
        {"single quotes", R"({'title':'a'})", "not valid JSON"},
        {"invalid UTF-8", "{\"title\":\"\xff\xfe\"}", "not valid JSON"},
        {"array", R"([{"title":"a"}])", "not an object"},
        {"string", R"("title")", "not an object"},
        {"number", "42", "not an object"},
        {"65 levels", nested(65), "deeper than 64"},
        {"text as number", R"({"show":true,"title":5})", "\"title\": expected a string"},
        {"text as object", R"({"title":{"a":1}})", "\"title\""},
        {"bool as string", R"({"title":"ok","show":"true"})", "\"show\": expected a boolean"},
        {"bool as number", R"({"show":1})", "\"show\""},
        {"int as fraction", R"({"count":1.5})", "\"count\""},
        {"int as exponent", R"({"count":1e3})", "\"count\""},
        {"int over range", R"({"count":2147483648})", "\"count\""},
        {"int under range", R"({"count":-2147483649})", "\"count\""},
        {"int64 over range", R"({"big":9223372036854775808})", "\"big\""},
        {"float over range", R"({"scale":1e39})", "\"scale\""},
        {"number as bool", R"({"ratio":true})", "\"ratio\""},
        {"text-or-number as array", R"({"lat":[52]})", "\"lat\""},
        {"over 1 MiB", "{\"title\":\"" + std::string(kMaxJsonBytes, 'a') + "\"}", "longer than"},
    };
    for (const Case& c : cases) {
        auto r = fromJson<Rec>(c.text);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.what << ": " << r.error;
        // Some cases put a good key before the bad one, such as "title":"ok" ahead of a wrong
        // show, so this fails if fields read before the error stay filled.
        EXPECT_EQ(r.value, Rec{}) << c.what;
    }
    // The depth limit is exact: 64 levels are accepted, deep values of unknown keys skipped.
    EXPECT_TRUE(fromJson<Rec>(nested(64)));
}
