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
