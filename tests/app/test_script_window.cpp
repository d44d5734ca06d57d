// Scenario scripts in a real window under Xvfb: screenshots of the frame shown, refused names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "app/Script.h"
#include "platform/picture/Picture.h"
#include "tests/frontend/XvfbDisplay.h"

using namespace horde;

namespace {

// Each test gets its own virtual display, held by x until the fixture is destroyed, so it outlasts
// every window the scripts open. The save and the screenshots both lie under dir.
struct ScriptWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("horde-script-window-" + std::to_string(::getpid()));
    std::filesystem::path shots = dir / "shots";
    std::ostringstream out, err;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        // The skip returns from SetUp before dir is made. TearDown still runs, and remove_all
        // accepts a path that does not exist.
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(const std::string& text, bool window = true) {
        auto f = dir / "s.hs";
        std::ofstream(f, std::ios::binary) << text;
        app::ScriptOptions o;
        o.file = f;
        o.dataDir = dir / "data";
        o.window = window;
        o.shotsDir = shots;
        out.str({});
        err.str({});
        return app::runScript(o, out, err);
    }
    // A picture that cannot be decoded comes back as a default Picture instead of failing here, so
    // callers check the size before they use the pixels.
    Picture read(const std::string& name) {
        std::ifstream in(shots / (name + ".png"), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        DecodedPicture d = decodePicture(bytes);
        if (!d) return {};
        return *d.picture;
    }
};

// Pixels whose colour differs clearly between two pictures of one size.
int differing(const Picture& a, const Picture& b) {
    // The three colour differences are summed and alpha is ignored. A change of 8 in each channel
    // gives 24 and is not counted; 9 in each gives 27 and is. The comparison binds tighter than
    // +=, so a pixel adds 0 or 1. Only a's size bounds the loop, so b must be at least as large.
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                 std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
             24;
    return n;
}

TEST_F(ScriptWindow, ScreenshotsShowTheFrameOnScreenAndExpectationsHoldAsHeadless) {
    // The welcome panel covers the menu of a fresh save; dismissing it must change the picture.
    ASSERT_EQ(run("scene MainMenu\n"
                  "wait 0.5\n"
                  "expect shown WelcomePanel\n"
                  "screenshot welcome\n"
                  "tap WelcomeContinueButton\n"
                  "expect hidden WelcomePanel\n"
                  "expect key welcome 1\n"
                  "screenshot menu_1\n"),
              0)
        << err.str();
    EXPECT_NE(out.str().find("s.hs:4: screenshot "), std::string::npos) << out.str();
    Picture welcome = read("welcome"), menu = read("menu_1");
    // These stop the test on a wrong size, before differing() indexes both pictures together.
    ASSERT_EQ(welcome.width, 1280);
    ASSERT_EQ(welcome.height, 720);
    ASSERT_EQ(menu.width, 1280);
    ASSERT_EQ(menu.height, 720);

    // Not blank: the picture has many colours and no one colour covers nearly all of it.
    std::map<uint32_t, int> colours;
    // Packs red, green and blue into one number as the map key: (1, 2, 3) becomes 0x010203.
    for (size_t i = 0; i + 3 < menu.rgba.size(); i += 4)
        ++colours[menu.rgba[i] << 16 | menu.rgba[i + 1] << 8 | menu.rgba[i + 2]];
    int most = 0;
    for (auto& [c, k] : colours) most = std::max(most, k);
    EXPECT_GT(colours.size(), 50u);
    // Of 921,600 pixels, the commonest colour must cover fewer than 829,440.
    EXPECT_LT(most, 1280 * 720 * 9 / 10);
    // More than 18,432 pixels, one in fifty, must change.
    EXPECT_GT(differing(welcome, menu), 1280 * 720 / 50) << "the tap did not show in the picture";
}

TEST_F(ScriptWindow, AScreenshotNameOutsideLettersDigitsDashAndUnderscoreStopsTheScript) {
    // The inner quotes belong to the script, so a name with a space and an empty name each arrive
    // as one argument.
    const char* bad[] = {"../escape", "menu.png", "a/b", "\"two words\"", "\"\"", "semi;colon"};
    for (bool window : {true, false}) {
        for (const char* name : bad) {
            EXPECT_EQ(run(std::string("scene MainMenu\nscreenshot ") + name + "\n", window), 2)
                << name;
            EXPECT_NE(err.str().find("s.hs:2: a screenshot NAME is letters, digits"),
                      std::string::npos)
                << name << ": " << err.str();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(shots)) << "nothing is written for a refused name";
    // Where "../escape" would land if it were joined to the shots folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.png"));
}

}  // namespace
