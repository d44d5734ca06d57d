// Scenario scripts: what each line does to the game, and the exit status for faults in a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Script.h"
#include "levels/SceneController.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

// Runs scripts headless through runScript. The save folder sits under dir and outlives each run,
// so keys written by one run are there for the next run of the same test. The path depends only on
// the process id, so tests in one process share it, and TearDown must remove it for the next to
// begin with a fresh save.
struct ScriptRun : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horde-script-" + std::to_string(::getpid()));
    std::ostringstream out, err;
    const SceneRegistry* scenes = nullptr;  // the game's when null
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int run(const std::string& text) {
        auto f = dir / "s.hs";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // runScript opens it. Binary mode keeps the bytes exactly as given.
        std::ofstream(f, std::ios::binary) << text;
        app::ScriptOptions o;
        o.file = f;
        o.dataDir = dir / "data";
        o.scenes = scenes;
        // Both streams are emptied so that the checks see the latest run alone; the save folder is
        // not.
        out.str({});
        err.str({});
        return app::runScript(o, out, err);
    }
};

TEST_F(ScriptRun, KeysAreSetAndCheckedAndFailuresNameTheirLine) {
    EXPECT_EQ(run("# a fresh save\n"
                  "expect key MoneySave 0\n"
                  "expect key levelReachedDust 1\n"
                  "set key MoneySave 5000\n"
                  "set key score 12.5\n"
                  "expect key score 12.5\n"
                  "expect key MoneySave 4999\n"
                  "expect key kills 3\n"),
              1);
    EXPECT_NE(err.str().find("s.hs:7: expectation failed: MoneySave is 5000, expected 4999"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("s.hs:8: expectation failed"), std::string::npos);
    EXPECT_NE(out.str().find("2 of 5 expectations failed"), std::string::npos) << out.str();
    // A new Store on the same folder reads what the run left behind, not the script's own state.
    EXPECT_EQ(Store(dir / "data").getInt("MoneySave", 0), 5000) << "the script wrote the real save";
}

TEST_F(ScriptRun, ScenesLoadAndObjectsAreSeen) {
    // MoneySave still reads 0 half a second into the level and 1 right after quit. The last
    // expectation also runs after quit, so quit leaves the level without ending the script.
    EXPECT_EQ(run("scene Dust\n"
                  "wait 0.5\n"
                  "expect key MoneySave 0\n"
                  "quit\n"
                  "expect key MoneySave 1\n"),
              0)
        << err.str();
}

// A script's world is strict: a missing reference in a scene fails the run, named with the line
// that was running, even when every expectation held.
TEST_F(ScriptRun, AMissingReferenceFailsTheRunAndNamesItsLine) {
    // The fixture holds only a pointer to this registry, so it must live until the last run below.
    SceneRegistry broken;
    broken.add("Level", [](World& w) {
        auto& sc = w.createObject("LevelController").addComponent<SceneController>();
        sc.winPanel = w.createObject("WinPanel");  // but no kill count label
    });
    broken.add("Fine", [](World& w) { w.createObject("Nothing"); });
    scenes = &broken;
    EXPECT_EQ(run("scene Level\n"
                  "wait 0.5\n"
                  "expect shown WinPanel\n"
                  "wait 1\n"
                  "wait 3\n"),
              1);
    EXPECT_EQ(err.str(), dir.string() +
                             "/s.hs:4: missing reference: SceneController.killsText is "
                             "not set (in SceneController routine on \"LevelController\")\n");
    EXPECT_EQ(out.str(), "script: all 1 expectations held\nscript: 1 missing reference met\n");
    // The same registry with a sound scene gives 0: the missing reference of the run before is not
    // carried over.
    EXPECT_EQ(run("scene Fine\nwait 2\n"), 0) << err.str();
}

TEST_F(ScriptRun, ABrokenScriptStopsWithStatusTwo) {
    struct Case {
        std::string text, message;
    } cases[] = {
        {"frobnicate now\n", "s.hs:1: not a command"},
        {"expect text \"Unclosed\n", "s.hs:1: a quote is not closed"},
        {"scene Nowhere\n", "no scene named \"Nowhere\""},
        {"scene Dust\ntap NoSuchButton\n", "s.hs:2: there is no object named \"NoSuchButton\""},
        {"set key Coins 5\n", "'Coins' is not one of the game's saved keys"},
        {"set key MoneySave lots\n", "MoneySave holds a whole number"},
        {"wait -1\n", "wait needs seconds"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.text), 2) << c.text;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.text << " gave: " << err.str();
    }
    // Called directly because run() would write the script file first, and this case needs it
    // absent.
    app::ScriptOptions o;
    o.file = dir / "missing.hs";
    o.dataDir = dir / "data";
    EXPECT_EQ(app::runScript(o, out, err), 2);
}

// The file is read no further than 1 MiB: an endless source ends at once, a folder is refused,
// and neither runs a line (status 2, "cannot be read").
TEST_F(ScriptRun, TheScriptFileIsReadWithABoundAndAFolderIsRefused) {
    // The first line is a valid command, so running even the part within the bound would leave
    // MoneySave at 7. The whole file is 1,048,599 bytes, 23 over the limit.
    const auto over = dir / "over.hs";
    std::ofstream(over, std::ios::binary)
        << "set key MoneySave 7\n# " << std::string(1 << 20, 'x') << "\n";
    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    // /dev/zero never ends and reports no useful size, so only a bound on the bytes actually read
    // can stop it.
    const Case cases[] = {
        {"/dev/zero", "horde: the script /dev/zero is over 1 MiB"},
        {over, "horde: the script " + over.string() + " is over 1 MiB"},
        {dir, "horde: cannot read the script " + dir.string() + ": it is a folder, not a file"},
        {dir / "missing.hs", "horde: cannot read the script " + (dir / "missing.hs").string() +
                                 ": No such file or directory"},
    };
    for (const Case& c : cases) {
        app::ScriptOptions o;
        o.file = c.file;
        o.dataDir = dir / "data";
        // The whole of err is compared below, so text from the case before must go.
        err.str({});
        EXPECT_EQ(app::runScript(o, out, err), 2) << c.file;
        EXPECT_EQ(err.str(), c.message + "\n");
    }
    EXPECT_EQ(Store(dir / "data").getInt("MoneySave", 0), 0) << "no line ran";
}

// A script saved with a UTF-8 byte-order mark runs as written; one anywhere else is no command.
TEST_F(ScriptRun, AByteOrderMarkBeforeTheFirstLineIsAccepted) {
    EXPECT_EQ(run("\xEF\xBB\xBF"
                  "set key MoneySave 7\nexpect key MoneySave 7\n"),
              0)
        << err.str();
    EXPECT_EQ(Store(dir / "data").getInt("MoneySave", 0), 7);
    // This run sets nothing: the 7 it expects was saved by the run above.
    EXPECT_EQ(run("\xEF\xBB\xBF"
                  "# a comment first\nexpect key MoneySave 7\n"),
              0)
        << err.str();
    // The literal must be split after the mark: a hex escape takes in every hex digit that
    // follows, and the "e" of "expect" is one.
    EXPECT_EQ(run("expect key MoneySave 7\n\xEF\xBB\xBF"
                  "expect key MoneySave 7\n"),
              2);
    EXPECT_NE(err.str().find("s.hs:2: not a command"), std::string::npos) << err.str();
}

TEST_F(ScriptRun, AWindowWithoutADisplayIsStatusThreeBeforeAnyLineRuns) {
    // With no X11 or Wayland display named and no video driver forced, a window has nowhere to
    // open.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    auto f = dir / "s.hs";
    std::ofstream(f, std::ios::binary) << "set key MoneySave 7\n";
    app::ScriptOptions o;
    o.file = f;
    o.dataDir = dir / "data";
    o.window = true;
    EXPECT_EQ(app::runScript(o, out, err), 3);
    EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("without --window"), std::string::npos) << err.str();
    // The script's only line would have stored 7, so 0 shows the display was checked first.
    EXPECT_EQ(Store(dir / "data").getInt("MoneySave", 0), 0) << "no line ran";
}

}  // namespace
