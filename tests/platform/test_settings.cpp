// Reading the settings file: defaults, values, and clear messages for bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings/Settings.h"

using namespace horde;

namespace {

struct SettingsFile : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("horde-settings-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    Settings load(const std::string& text, std::vector<std::string>& problems) {
        auto f = dir / "settings.toml";
        std::ofstream(f, std::ios::binary) << text;
        return Settings::load(f, problems);
    }
};

TEST_F(SettingsFile, MissingFileGivesDefaultsSilently) {
    std::vector<std::string> problems;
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
        "youtube = 42\n"      // wrong type: default kept
        "tiktok = \"x\"\n"    // unknown key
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

TEST_F(SettingsFile, BrokenFileKeepsEveryDefault) {
    std::vector<std::string> problems;
    Settings s = load("[online\nfeed = \"https://x\"\n", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("settings.toml:1"), std::string::npos) << problems[0];
    EXPECT_EQ(s.text("online.feed"), "");
}

}  // namespace

namespace {

// The display options: each good value is taken; a wrong type or a value outside what the
// option allows is reported on its line and leaves the default.
TEST_F(SettingsFile, DisplayOptionsTakeGoodValuesAndReportTheRest) {
    struct Case {
        const char* line;      // under [display]
        const char* key;
        Settings::Value want;  // the value after loading
        const char* problem;   // expected part of the one problem line; "" for none
    };
    const Case cases[] = {
        {"vsync = false", "display.vsync", false, ""},
        {"vsync = 0", "display.vsync", true, "'display.vsync' must be true or false"},
        {"frame_cap = 30", "display.frame_cap", 30LL, ""},
        {"frame_cap = 60", "display.frame_cap", 60LL, ""},
        {"frame_cap = 0", "display.frame_cap", 0LL, ""},
        {"frame_cap = 45", "display.frame_cap", 0LL, "'display.frame_cap' must be 0, 30 or 60"},
        {"frame_cap = 120", "display.frame_cap", 0LL, "'display.frame_cap' must be 0, 30 or 60"},
        {"frame_cap = \"60\"", "display.frame_cap", 0LL, "'display.frame_cap' must be a whole number"},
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
        if (*c.problem) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(std::string("settings.toml:3: ") + c.problem), std::string::npos)
                << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems.front();
        }
    }
}

// The same rule holds for values set by code.
TEST(Settings, SetRefusesWhatTheFileWouldRefuse) {
    Settings s;
    EXPECT_TRUE(s.set("display.frame_cap", 60LL));
    EXPECT_FALSE(s.set("display.frame_cap", 50LL));
    EXPECT_FALSE(s.set("display.resolution_scale", 20LL));
    EXPECT_FALSE(s.set("display.vsync", 1LL));
    EXPECT_EQ(s.number("display.frame_cap"), 60);
    EXPECT_EQ(s.number("display.resolution_scale"), 100);
    EXPECT_TRUE(s.flag("display.vsync"));
}

}  // namespace
