// Replays: levels recorded by `horde sim` and by a script in a window play again headless to
// the same result and state hash; damaged, truncated, newer and oversized files are refused; the
// save folder keeps the last twenty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/Script.h"
#include "app/Sim.h"
#include "scenes/Scenes.h"
#include "tests/frontend/XvfbDisplay.h"

namespace horde::app {
namespace {

struct ReplayTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "horde-replay-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static std::string bytesOf(const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // `horde replay FILE`: status, stdout and stderr.
    static std::tuple<int, std::string, std::string> replay(const std::filesystem::path& f) {
        std::ostringstream out, err;
        int st = runReplay({f, false}, out, err);
        return {st, out.str(), err.str()};
    }
};

// Two levels played in one sim world: each leaves a replay whose recorded hash is the one the
// sim printed, and each plays again to the same result and hash in a fresh world. The second
// level begins after the first (its chance, clock and physics time carried over), so it shows
// that the replay restores the state a level began in, not only a fresh start.
TEST_F(ReplayTest, LevelsRecordedBySimReplayToTheSameResultAndHash) {
    resetGameStatics();
    std::ostringstream out, err;
    ASSERT_EQ(
        simMain({"--level", "1", "--to", "2", "--seed", "5", "--json", "--data-dir", dir.string()},
                out, err),
        0)
        << out.str() << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);

    const auto files = replayFiles(replayFolder(dir));
    ASSERT_EQ(files.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].string());
        std::string why;
        auto r = readReplay(files[i], why);
        ASSERT_TRUE(r) << why;
        EXPECT_EQ(r->level, int(i) + 1);
        EXPECT_EQ(r->gun, 1);
        EXPECT_EQ(r->seed, 5u);
        EXPECT_EQ(r->result.outcome, ReplayOutcome::Won);
        EXPECT_GT(r->frames.size(), 60u);
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(r->result.stateHash));
        EXPECT_NE(lines[i].find(std::string("\"state_hash\":\"") + hash + "\""), std::string::npos)
            << lines[i];
        EXPECT_NE(lines[i].find(files[i].filename().string()), std::string::npos) << lines[i];

        auto [status, said, errs] = replay(files[i]);
        EXPECT_EQ(status, 0) << said << errs;
        EXPECT_NE(said.find("replayed: " + describe(r->result)), std::string::npos) << said;
    }

    // The same file with one input moved is a different run: the check can fail.
    std::string why;
    auto r = readReplay(files[0], why);
    ASSERT_TRUE(r);
    for (ReplayFrame& f : r->frames)
        for (auto& p : f.input.pointers) p.event.position.x += 40;
    auto moved = write("moved.hreplay", encodeReplay(*r));
    auto [status, said, errs] = replay(moved);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("did not come to the recorded result"), std::string::npos) << said;
}

// A level played by a script in a real window (measured nothing: the script's fixed frames, the
// window's picture size and the script's presses through the touch controls) replays headless
// to the same result and hash.
struct ReplayWindow : ReplayTest {};
TEST_F(ReplayWindow, ALevelPlayedInAWindowReplaysHeadlessToTheSameResult) {
    horde::testing::XvfbDisplay x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb: " << x.why();
    resetGameStatics();
    auto script = write("play.hs",
                        "scene MainMenu\n"
                        "tap WelcomeContinueButton\n"
                        "tap PlayButton\n"
                        "tap GunSlot1\n"
                        "tap DustButton\n"
                        "tap DustLevel1\n"
                        "wait 1\n"
                        "drag MoveJoystick 0 90 1.5\n"
                        "drag TouchField 160 -20 0.5\n"
                        "tap HandgunFireButton\n"
                        "tap HandgunFireButton\n"
                        "hold JumpButton 0.3\n"
                        "drag TouchField -300 0 1\n"
                        "tap HandgunFireButton\n"
                        "wait 2\n"
                        "tap PauseButton\n"
                        "tap QuitLevelButton\n"
                        "tap QuitConfirmButton\n"
                        "expect shown PlayButton\n");
    ScriptOptions o;
    o.file = script;
    o.dataDir = dir / "data";
    o.window = true;
    o.shotsDir = dir / "shots";
    std::ostringstream out, err;
    ASSERT_EQ(runScript(o, out, err), 0) << out.str() << err.str();

    const auto files = replayFiles(replayFolder(o.dataDir));
    ASSERT_EQ(files.size(), 1u);
    std::string why;
    auto r = readReplay(files[0], why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->result.outcome, ReplayOutcome::Left);
    EXPECT_GT(r->result.gameSeconds, 5);
    // The window's own picture size, not the headless default.
    EXPECT_EQ(r->frames.front().screen.size, (Vec2{1280, 720}));
    size_t presses = 0;
    for (const ReplayFrame& f : r->frames) presses += f.input.pointers.size();
    EXPECT_GT(presses, 20u);

    ReplayOutcomeCheck c = playReplay(*r, err);
    EXPECT_TRUE(c.same()) << "recorded " << describe(c.recorded) << "\nreplayed "
                          << describe(c.replayed);
}

// Every way a file can be wrong is refused with its reason and status 2, before anything plays.
TEST_F(ReplayTest, DamagedTruncatedNewerAndOversizedFilesAreRefused) {
    Replay good;
    good.scene = "Dust";
    good.level = 3;
    good.gun = 1;
    ReplayFrame f;
    f.input.pointers.push_back({{0, {100, 200}, PointerAction::Down}, false});
    f.input.buttons.emplace_back("G", true);
    good.frames.assign(3, f);
    const std::string bytes = encodeReplay(good);
    std::string why;
    ASSERT_TRUE(decodeReplay(bytes, why)) << why;

    auto payloadChanged = [&](auto change) {
        Replay r = good;
        change(r);
        return encodeReplay(r);
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    std::string newer = bytes;
    newer[16] = 2;  // the version, after the magic
    std::string longer = bytes;
    longer.insert(longer.size() - 8, "x");

    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"empty", "", "not a Horde replay"},
        {"another file", "PNG\r\n\x1a\nsome picture data here", "not a Horde replay"},
        {"cut in its head", bytes.substr(0, 20), "truncated"},
        {"cut in its frames", bytes.substr(0, bytes.size() - 12), "truncated"},
        {"one bit flipped", flipped, "checksum"},
        {"newer version", newer, "newer version of Horde (replay version 2"},
        {"a byte too many", longer, "bytes after"},
        {"a level the game has not", payloadChanged([](Replay& r) { r.level = 99; }),
         "level or loadout"},
        {"too many events in a frame", payloadChanged([](Replay& r) {
             r.frames[0].input.pointers.resize(ReplayLimits::kEventsAFrame + 1);
         }),
         "too many pointer events"},
        {"a long button name", payloadChanged([](Replay& r) {
             r.frames[1].input.buttons[0].first.assign(ReplayLimits::kNameBytes + 1, 'x');
         }),
         "longer than 256 bytes"},
        {"a frame of no length it could have", payloadChanged([](Replay& r) {
             r.frames[2].seconds = std::numeric_limits<double>::infinity();
         }),
         "length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, out, err] = replay(write("bad.hreplay", c.bytes));
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find("horde replay: cannot play"), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }

    // Larger than any replay may be: refused before it is read whole (a sparse file).
    auto huge = write("huge.hreplay", bytes);
    std::filesystem::resize_file(huge, ReplayLimits::kFileBytes + 1024);
    auto [status, out, err] = replay(huge);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("larger than a replay may be"), std::string::npos) << err;
    auto [st2, out2, err2] = replay(dir / "absent.hreplay");
    EXPECT_EQ(st2, 2);
    EXPECT_NE(err2.find("no such file"), std::string::npos) << err2;
}

// The folder keeps the twenty newest replays; files that are not replays stay untouched.
TEST_F(ReplayTest, TheLastTwentyAreKept) {
    const auto folder = replayFolder(dir);
    std::filesystem::create_directories(folder);
    write("replays/notes.txt", "mine");
    Replay r;
    r.scene = "Dust";
    r.frames.resize(1);
    std::vector<std::filesystem::path> made;
    for (int level = 1; level <= 25; ++level) {
        r.level = level;
        std::string why;
        auto f = saveReplay(r, folder, why);
        ASSERT_TRUE(f) << why;
        made.push_back(*f);
    }
    const auto kept = replayFiles(folder);
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept, std::vector<std::filesystem::path>(made.begin() + 5, made.end()));
    for (size_t i = 0; i < kept.size(); ++i) {
        std::string why;
        auto back = readReplay(kept[i], why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->level, int(i) + 6);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    size_t all = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) all += e.is_regular_file();
    EXPECT_EQ(all, 21u) << "no partial files left behind";
}

}  // namespace
}  // namespace horde::app
