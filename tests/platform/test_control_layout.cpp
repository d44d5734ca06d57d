// The control settings in the settings file: the player's touch layout per aspect class read
// whole or not at all (each bad value reported, the default layout standing for its class), and
// written back in place of the old sections with every other line of the file kept.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/settings/Settings.h"

using namespace horde;

namespace {

struct ControlLayoutFile : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("horde-control-layout-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "settings.toml";
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    Settings load(const std::string& text, std::vector<std::string>& problems) {
        std::ofstream(file, std::ios::binary) << text;
        return Settings::load(file, problems);
    }
    std::string read() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ControlLayoutFile, AspectClassesCoverEveryShape) {
    const std::pair<float, const char*> cases[] = {
        {4.0f / 3, "4:3"},   {1.49f, "4:3"}, {1.6f, "16:9"},
        {16.0f / 9, "16:9"}, {2.0f, "20:9"}, {20.0f / 9, "20:9"},
        {21.0f / 9, "20:9"}, {0.5f, "4:3"},  {std::nanf(""), "4:3"}};
    for (auto [aspect, cls] : cases) EXPECT_EQ(Settings::aspectClassOf(aspect), cls) << aspect;
}

// A class is taken whole: one bad value (named with its line) and the whole class keeps the
// default layout, while a good class beside it is read as written.
TEST_F(ControlLayoutFile, ABadValueIsReportedAndItsClassKeepsTheDefaultLayout) {
    struct Case {
        const char* line;   // the 20:9 class's second entry
        const char* words;  // in the report
    };
    const Case cases[] = {
        {"AimButton = [0.2, 0.3]", "must be [x, y, size]"},
        {"AimButton = [0.2, \"up\", 1]", "three numbers"},
        {"AimButton = [1.2, 0.3, 1]", "x and y from 0 to 1"},
        {"AimButton = [0.2, 0.3, 9]", "a size from 0.5 to 2.5"},
        {"AimButton = [0.2, 0.3, nan]", "x and y from 0 to 1"},
        {"AimButton = \"left\"", "must be [x, y, size]"},
        {"ShieldButton = [0.2, 0.3, 1]", "no control of the layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        Settings s = load(std::string("[layout.\"16:9\"]\n"
                                      "FireButton = [0.7, 0.25, 1.5]\n"
                                      "[layout.\"20:9\"]\n"
                                      "JumpButton = [0.5, 0.2, 1]\n") +
                              c.line + "\n",
                          problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("settings.toml:5: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.words), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("the default 20:9 layout is used"), std::string::npos)
            << problems[0];
        EXPECT_EQ(s.layout("20:9"), nullptr);
        ASSERT_NE(s.layout("16:9"), nullptr);
        EXPECT_EQ(s.layout("16:9")->at("FireButton"), (Settings::ControlPlace{0.7f, 0.25f, 1.5f}));
        EXPECT_EQ(s.layout("4:3"), nullptr);
    }
    std::vector<std::string> problems;
    Settings s =
        load("[layout.\"17:3\"]\nFireButton = [0.5, 0.5, 1]\n[layout]\n\"16:9\" = 1\n", problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("unknown layout class '17:3'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("'layout.16:9' must be a table"), std::string::npos) << problems[1];
    for (const std::string& cls : Settings::aspectClasses()) EXPECT_EQ(s.layout(cls), nullptr);
}

TEST_F(ControlLayoutFile, ControlSwitchesAreCheckedLikeEveryOtherSetting) {
    std::vector<std::string> problems;
    Settings s = load(
        "[controls]\nopacity = 5\nleft_handed = true\ngyro = \"yes\"\n"
        "aim_slowdown = 40\n",
        problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("'controls.opacity' must be from 10 to 100"), std::string::npos);
    EXPECT_NE(problems[1].find("'controls.gyro' must be true or false"), std::string::npos);
    EXPECT_EQ(s.number("controls.opacity"), 100);
    EXPECT_TRUE(s.flag("controls.left_handed"));
    EXPECT_FALSE(s.flag("controls.gyro"));
    EXPECT_EQ(s.number("controls.aim_slowdown"), 40);
    // Off by default: autofire and the gyro; the aim share is the half it always was.
    Settings d;
    EXPECT_FALSE(d.flag("controls.autofire"));
    EXPECT_FALSE(d.flag("controls.gyro"));
    EXPECT_EQ(d.number("controls.aim_slowdown"), 0);
    EXPECT_EQ(d.number("controls.aim_sensitivity"), 50);
}

// Saving replaces the [controls] and [layout] sections (wherever they were) and keeps every
// other line, comments included; what it wrote reads back the same.
TEST_F(ControlLayoutFile, SavingKeepsTheRestOfTheFileAndReadsBack) {
    std::vector<std::string> problems;
    Settings s = load(
        "# my settings\n"
        "[controls]\n"
        "opacity = 40\n"
        "[online]\n"
        "feed = \"https://feed.example/doc.json\"  # the feed\n"
        "[layout.\"4:3\"]\n"
        "FireButton = [0.5, 0.5, 1]\n"
        "[display]\n"
        "width = 1600\n",
        problems);
    ASSERT_TRUE(problems.empty()) << problems[0];
    ASSERT_TRUE(s.set("controls.left_handed", true));
    ASSERT_TRUE(s.set("controls.opacity", 70LL));
    s.resetLayout("4:3");
    ASSERT_TRUE(s.setLayout(
        "16:9", {{"MoveJoystick", {0.2f, 0.3f, 1.25f}}, {"PauseButton", {0.95f, 0.9f, 0.5f}}}));
    EXPECT_FALSE(s.setLayout("16:9", {{"MoveJoystick", {0.2f, 0.3f, 3}}}));  // left as it was
    EXPECT_FALSE(s.setLayout("5:4", {{"MoveJoystick", {0.2f, 0.3f, 1}}}));
    std::string why;
    ASSERT_TRUE(s.saveControls(&why)) << why;

    const std::string text = read();
    for (const char* kept :
         {"# my settings\n", "[online]\nfeed = \"https://feed.example/doc.json\"  # the feed\n",
          "[display]\nwidth = 1600\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    EXPECT_EQ(text.find("opacity = 40"), std::string::npos) << text;
    EXPECT_EQ(text.find("[layout.\"4:3\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[layout.\"16:9\"]\nMoveJoystick = [0.2, 0.3, 1.25]\n"), std::string::npos)
        << text;

    Settings back = Settings::load(file, problems);
    ASSERT_TRUE(problems.empty()) << problems[0];
    EXPECT_TRUE(back.flag("controls.left_handed"));
    EXPECT_EQ(back.number("controls.opacity"), 70);
    EXPECT_EQ(back.number("display.width"), 1600);
    EXPECT_EQ(back.text("online.feed"), "https://feed.example/doc.json");
    EXPECT_EQ(back.layout("4:3"), nullptr);
    ASSERT_NE(back.layout("16:9"), nullptr);
    EXPECT_EQ(*back.layout("16:9"), *s.layout("16:9"));
}

// Nothing is written where it would lose what the file holds or where there is no file.
TEST_F(ControlLayoutFile, SavingRefusesWhatItCannotKeep) {
    std::string why;
    EXPECT_FALSE(Settings().saveControls(&why));
    EXPECT_NE(why.find("no settings file"), std::string::npos);

    std::filesystem::create_directories(dir / "folder.toml");
    Settings s;
    s.setFile(dir / "folder.toml");
    EXPECT_FALSE(s.saveControls(&why));
    EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.toml"));

    // A missing file (and folder) is made.
    Settings fresh;
    fresh.setFile(dir / "new" / "settings.toml");
    ASSERT_TRUE(fresh.saveControls(&why)) << why;
    std::vector<std::string> problems;
    Settings::load(dir / "new" / "settings.toml", problems);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
