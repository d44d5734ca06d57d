// Reading the settings file: defaults, values, and clear messages for bad files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/settings/Settings.h"

using namespace horde;

namespace {

// Loads settings from real files and checks both the resulting values and the problem lines, which
// name the file and line at fault. The fixture's load() writes a text to settings.toml in a
// temporary folder and reads it back through Settings::load. A setting whose value is refused is
// expected to keep its default, except for the country lookup, which is on by default and goes off
// when its switch cannot be read. Values set from code go through set(), which is expected to
// refuse the same values as the file does.
struct SettingsFile : ::testing::Test {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the name, so SetUp and TearDown create and remove the folder around each of them.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horde-settings-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Callers pass an empty list, because they compare its size with the number of problems this
    // one text should give.
    Settings load(const std::string& text, std::vector<std::string>& problems) {
        auto f = dir / "settings.toml";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it also drops the text of an earlier call, so a loop
        // can call load() again and again.
        std::ofstream(f, std::ios::binary) << text;
        return Settings::load(f, problems);
    }
};

TEST_F(SettingsFile, MissingFileGivesDefaultsSilently) {
    std::vector<std::string> problems;
    // Nothing creates this file, so the values below are the defaults: no feed, the lookup on, and
    // a width of 1280.
    Settings s = Settings::load(dir / "nothing.toml", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.text("online.feed"), "");
    EXPECT_TRUE(s.flag("online.country_lookup"));
    EXPECT_EQ(s.number("display.width"), 1280);
}

TEST_F(SettingsFile, ValuesAreReadAndEachBadOneIsReportedWithItsLine) {
    std::vector<std::string> problems;
    Settings s = load(
        "[online]\n"
        "feed = \"https://feed.example/doc.json\"\n"
        "country_lookup = false\n"
        "[links]\n"
        "youtube = 42\n"    // wrong type: default kept
        "tiktok = \"x\"\n"  // unknown key
        "[display]\n"
        "width = 800\n",
        problems);
    EXPECT_EQ(s.text("online.feed"), "https://feed.example/doc.json");
    EXPECT_FALSE(s.flag("online.country_lookup"));
    EXPECT_EQ(s.number("display.width"), 800);
    EXPECT_EQ(s.text("links.youtube"), "");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("settings.toml:5: 'links.youtube' must be a quoted text"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find(":6: unknown setting 'links.tiktok'"), std::string::npos)
        << problems[1];
}

// A line that is not TOML is reported with its line and skipped; what the rest of the file sets
// is kept. A broken header skips the settings under it (they are not taken into the section
// before). The country lookup's switch fails closed.
TEST_F(SettingsFile, ABrokenLineIsSkippedAndTheRestOfTheFileIsKept) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> problems;  // in order; each the start of one problem's text
        // Only the settings a case is about are listed; the others go unchecked.
        std::map<std::string, Settings::Value> want;
    };
    const std::string geo = "geolocation = \"https://geo.example/json\"\n";
    const Case cases[] = {
        {"an unclosed quote and a missing '='",
         "[online]\n"
         "feed = \"https://feed.example/doc.json\"\n"
         "geolocation = \"https://geo.example/json\n"
         "country_lookup = true\n"
         "[links]\n"
         "youtube = \"https://video.example/makers\"\n"
         "facebook \"https://social.example/makers\"\n"
         "[display]\n"
         "width = 800\n",
         {":3: ", ":7: "},
         {{"online.feed", std::string("https://feed.example/doc.json")},
          {"online.geolocation", std::string()},
          {"online.country_lookup", true},
          {"links.youtube", std::string("https://video.example/makers")},
          {"links.facebook", std::string()},
          {"display.width", 800LL}}},
        {"a broken header",
         "[online]\n"
         "feed = \"https://feed.example/doc.json\"\n"
         "[links\n"
         "youtube = \"https://video.example/makers\"\n"
         "[display]\n"
         "width = 800\n",
         {":3: "},
         {{"online.feed", std::string("https://feed.example/doc.json")},
          {"links.youtube", std::string()},
          {"display.width", 800LL}}},
        {"a broken first header",
         "[online\nfeed = \"https://x.example/\"\n",
         {":1: "},
         {{"online.feed", std::string()}}},
        {"a key set twice: the first is kept",
         "[display]\nwidth = 800\nwidth = 900\nheight = 600\n",
         {":3: "},
         {{"display.width", 800LL}, {"display.height", 600LL}}},
        {"a broken switch line: the lookup is off",
         "[online]\n" + geo + "country_lookup = no\n",
         {":3: "},
         {{"online.geolocation", std::string("https://geo.example/json")},
          {"online.country_lookup", false}}},
        {"the switch set twice: the lookup is off",
         "[online]\n" + geo + "country_lookup = false\ncountry_lookup = true\n",
         {":4: "},
         {{"online.country_lookup", false}}},
        {"the switch under a broken header: the lookup is off",
         "[online]\n" + geo + "[online\ncountry_lookup = false\n",
         {":3: ", ":4: "},
         {{"online.geolocation", std::string("https://geo.example/json")},
          {"online.country_lookup", false}}},
        {"too many broken lines: every default",
         "[display]\nwidth = 800\n" +
             [] {
                 std::string t;
                 for (int i = 0; i < Settings::kMaxBrokenLines + 1; ++i) t += "not toml\n";
                 return t;
             }(),
         {":" + std::to_string(3 + Settings::kMaxBrokenLines) + ": "},
         {{"display.width", 1280LL}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        Settings s = load(c.text, problems);
        // This must stop the test when the counts differ, because the loop below indexes both
        // lists with the same i.
        ASSERT_EQ(problems.size(), c.problems.size()) << (problems.empty() ? "" : problems[0]);
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find("settings.toml" + c.problems[i]), std::string::npos)
                << problems[i];
        for (const auto& [key, value] : c.want) EXPECT_EQ(s.values().at(key), value) << key;
        // contains() comes first because at() throws for a key that the case does not list.
        const bool lookupOff = c.want.contains("online.country_lookup") &&
                               c.want.at("online.country_lookup") == Settings::Value(false);
        if (lookupOff) {
            EXPECT_NE(problems.back().find("the country lookup is off"), std::string::npos)
                << problems.back();
        }
    }
}

// The privacy switch takes true or false only; anything else turns the lookup off and says so.
TEST_F(SettingsFile, AWrongTypedCountryLookupTurnsTheLookupOff) {
    // Quoted words, numbers and a list are all of the wrong type. Even "true" in quotes and 1 must
    // not leave the lookup on.
    for (const char* value : {"\"no\"", "\"false\"", "0", "1", "\"true\"", "[true]"}) {
        SCOPED_TRACE(value);
        std::vector<std::string> problems;
        Settings s = load(std::string("[online]\ngeolocation = \"https://geo.example/json\"\n"
                                      "country_lookup = ") +
                              value + "\n",
                          problems);
        // The default is on, so this can only hold if the bad value actively turned the lookup
        // off; keeping the default, as other settings do, would fail here.
        EXPECT_FALSE(s.flag("online.country_lookup"));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("settings.toml:3: 'online.country_lookup' must be true or "
                                   "false; the country lookup is off"),
                  std::string::npos)
            << problems[0];
    }
}

// The file is read no further than its bound; a folder or an endless source is refused with a
// clear line, and every setting keeps its default.
TEST_F(SettingsFile, FilesAreReadWithABoundAndAFolderIsRefused) {
    // Two characters in front, kMaxFileBytes - 3 in the middle and the newline add up to exactly
    // kMaxFileBytes: the largest file that is still accepted.
    const std::string atBound = "# " + std::string(Settings::kMaxFileBytes - 3, 'x') + "\n";
    std::vector<std::string> problems;
    load(atBound, problems);
    // The text after << is evaluated only when the check fails, that is, when the list has a first
    // element.
    EXPECT_TRUE(problems.empty()) << problems.front();

    struct Case {
        std::filesystem::path file;
        const char* problem;
    };
    const auto over = dir / "over.toml";
    // The two lines in front add 10 + 12 = 22 bytes to a file already at the bound. They are valid
    // and come first, so a width of 800 below would mean that part of an oversized file had been
    // used.
    std::ofstream(over, std::ios::binary) << "[display]\nwidth = 800\n" << atBound;
    // /dev/zero never ends, so the size must be limited while reading; a reader that waits for the
    // end of the file would hang here.
    const Case cases[] = {
        {over, "over.toml: the settings file is over 1 MiB; using the defaults"},
        {"/dev/zero", "/dev/zero: the settings file is over 1 MiB; using the defaults"},
        {dir, ": is a folder, not a settings file; using the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // The list is shared by the cases, and each one must give exactly one problem.
        problems.clear();
        Settings s = Settings::load(c.file, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(s.number("display.width"), 1280);
    }
}

// A link is an http or https address or nothing: anything else is reported and left empty,
// which hides its button.
TEST_F(SettingsFile, ALinkThatIsNotAWebAddressIsReportedAndLeftEmpty) {
    std::vector<std::string> problems;
    Settings s = load(
        "[links]\n"
        "rate_us = \"https://store.example/app/horde\"\n"
        "youtube = \"javascript:alert(1)\"\n"
        "privacy_policy = \"file:///etc/passwd\"\n"
        "more_games = \"store.example/dev/makers\"\n"
        "facebook = \"http://social.example/makers\"\n",
        problems);
    EXPECT_EQ(s.text("links.rate_us"), "https://store.example/app/horde");
    EXPECT_EQ(s.text("links.facebook"), "http://social.example/makers");
    ASSERT_EQ(problems.size(), 3u);
    const char* bad[] = {"youtube", "privacy_policy", "more_games"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.text(std::string("links.") + bad[i]), "") << bad[i];
        EXPECT_NE(problems[i].find("settings.toml:" + std::to_string(3 + i) + ": 'links." + bad[i] +
                                   "' must be an http or https address ("),
                  std::string::npos)
            << problems[i];
        EXPECT_NE(problems[i].find("); its button is hidden"), std::string::npos) << problems[i];
    }
    // Code that sets a link is held to the same rule.
    EXPECT_FALSE(s.set("links.youtube", std::string("javascript:alert(1)")));
    EXPECT_TRUE(s.set("links.youtube", std::string("https://video.example/makers")));
    // The empty text is accepted: it is how a link is left out.
    EXPECT_TRUE(s.set("links.youtube", std::string()));
}

}  // namespace

namespace {

// The display options: each good value is taken; a wrong type or a value outside what the
// option allows is reported on its line and leaves the default.
TEST_F(SettingsFile, DisplayOptionsTakeGoodValuesAndReportTheRest) {
    struct Case {
        const char* line;  // under [display]
        const char* key;
        Settings::Value want;  // the value after loading
        const char* problem;   // expected part of the one problem line; "" for none
    };
    // Both sides of a limit are tried where it matters: 50 is taken and 49 is not, and 101 is
    // refused. The frame cap is a fixed choice and not a range, so 45 is refused although it lies
    // between 30 and 60. For a refused line `want` is the default: vsync on, no cap value but 0,
    // scale 100, overlay off, width 1280.
    const Case cases[] = {
        {"vsync = false", "display.vsync", false, ""},
        {"vsync = 0", "display.vsync", true, "'display.vsync' must be true or false"},
        {"frame_cap = 30", "display.frame_cap", 30LL, ""},
        {"frame_cap = 60", "display.frame_cap", 60LL, ""},
        {"frame_cap = 0", "display.frame_cap", 0LL, ""},
        {"frame_cap = 45", "display.frame_cap", 0LL, "'display.frame_cap' must be 0, 30 or 60"},
        {"frame_cap = 120", "display.frame_cap", 0LL, "'display.frame_cap' must be 0, 30 or 60"},
        {"frame_cap = \"60\"", "display.frame_cap", 0LL,
         "'display.frame_cap' must be a whole number"},
        {"resolution_scale = 50", "display.resolution_scale", 50LL, ""},
        {"resolution_scale = 75", "display.resolution_scale", 75LL, ""},
        {"resolution_scale = 49", "display.resolution_scale", 100LL,
         "'display.resolution_scale' must be from 50 to 100"},
        {"resolution_scale = 101", "display.resolution_scale", 100LL,
         "'display.resolution_scale' must be from 50 to 100"},
        {"resolution_scale = 0.75", "display.resolution_scale", 100LL,
         "'display.resolution_scale' must be a whole number"},
        {"frame_time_overlay = true", "display.frame_time_overlay", true, ""},
        {"frame_time_overlay = \"yes\"", "display.frame_time_overlay", false,
         "'display.frame_time_overlay' must be true or false"},
        {"width = 100", "display.width", 1280LL, "'display.width' must be from 320 to 16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        Settings s = load(std::string("# display\n[display]\n") + c.line + "\n", problems);
        EXPECT_EQ(s.values().at(c.key), c.want);
        // Looks at the first character, which is the terminating zero when no problem is expected.
        if (*c.problem) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(std::string("settings.toml:3: ") + c.problem),
                      std::string::npos)
                << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems.front();
        }
    }
}

// The same rule holds for values set by code.
TEST(Settings, SetRefusesWhatTheFileWouldRefuse) {
    // No file is involved: a new Settings already holds the defaults.
    Settings s;
    EXPECT_TRUE(s.set("display.frame_cap", 60LL));
    EXPECT_FALSE(s.set("display.frame_cap", 50LL));
    EXPECT_FALSE(s.set("display.resolution_scale", 20LL));
    // An integer is not converted to a switch. Because vsync is on by default, the returned false
    // is what shows the refusal; the value below would be the same either way.
    EXPECT_FALSE(s.set("display.vsync", 1LL));
    // The refused 50 leaves the 60 set before it in place and does not fall back to the default 0.
    EXPECT_EQ(s.number("display.frame_cap"), 60);
    EXPECT_EQ(s.number("display.resolution_scale"), 100);
    EXPECT_TRUE(s.flag("display.vsync"));
}

}  // namespace
