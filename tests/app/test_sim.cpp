// The autopilot end to end on a real save file: a first level won with the starter pistol and
// the save it leaves, the same results for the same seed, and the refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::app {
namespace {

class SimTest : public ::testing::Test {
protected:
    std::vector<std::filesystem::path> dirs;
    void TearDown() override {
        for (auto& d : dirs) {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
    }
    std::filesystem::path freshDir() {
        std::string t = (std::filesystem::temp_directory_path() / "horde-sim-XXXXXX").string();
        EXPECT_NE(mkdtemp(t.data()), nullptr);
        dirs.emplace_back(t);
        return t;
    }
    struct Run {
        int status;
        std::string out, err;
    };
    // One run in a fresh process state, on `dir`.
    static Run sim(std::vector<std::string> args, const std::filesystem::path& dir) {
        resetGameStatics();
        args.push_back("--data-dir");
        args.push_back(dir.string());
        std::ostringstream out, err;
        int st = simMain(args, out, err);
        return {st, out.str(), err.str()};
    }
    // The raw JSON text of `key` in a result line (a string with its quotes).
    static std::string field(const std::string& line, const std::string& key) {
        auto at = line.find("\"" + key + "\":");
        if (at == std::string::npos) return "<absent>";
        at += key.size() + 3;
        auto end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find_first_of(",}", at);
        return line.substr(at, end - at);
    }
    // The keys of a result line in order (a result line has no commas inside its strings).
    static std::vector<std::string> keysOf(const std::string& line) {
        std::vector<std::string> out;
        for (size_t at = 0; (at = line.find_first_of("{,", at)) != std::string::npos; ++at) {
            if (line[at + 1] != '"') continue;
            auto close = line.find('"', at + 2);
            out.push_back(line.substr(at + 2, close - at - 2));
        }
        return out;
    }
    // The output without its wall-clock figures.
    static std::string withoutWall(std::string s) {
        for (size_t at; (at = s.find("\"wall_ms\":")) != std::string::npos;)
            s.erase(at, s.find('}', at) - at);
        return s;
    }
};

TEST_F(SimTest, FirstLevelWithTheStarterPistolIsWonAndBankedInTheSave) {
    auto dir = freshDir();
    Run r = sim({"--level", "1", "--gun", "1", "--json"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const std::string& line = r.out;
    // Exactly the keys of a result line, in order.
    std::vector<std::string> names = keysOf(line);
    EXPECT_EQ(names,
              (std::vector<std::string>{"level", "map", "won", "died", "kills", "target", "damage",
                                        "score", "reward", "reward_shown", "coins", "game_seconds",
                                        "wall_ms", "state_hash", "replay", "end_x", "end_z"}));
    EXPECT_EQ(field(line, "level"), "1");
    EXPECT_EQ(field(line, "map"), "\"Dust\"");
    EXPECT_EQ(field(line, "won"), "true");
    EXPECT_EQ(field(line, "kills"), "1");
    EXPECT_EQ(field(line, "target"), "1");

    // The level's figures as the payout computed them, and the save the next run reads.
    float damage = std::stof(field(line, "damage"));
    float score = std::stof(field(line, "score"));
    int coins = std::stoi(field(line, "coins"));
    EXPECT_FLOAT_EQ(score, damage + 20);
    EXPECT_EQ(coins, static_cast<int>(score / 15 - 0.4f));
    EXPECT_EQ(field(line, "reward_shown"), "\"" + std::to_string(coins) + "\"")
        << "the win display shows the coins paid";
    Store saved(dir);
    EXPECT_EQ(keys::read(saved, keys::MoneySave), coins);
    EXPECT_EQ(keys::read(saved, keys::levelReachedDust), 2);
    EXPECT_FLOAT_EQ(keys::read(saved, keys::score), score);
    EXPECT_FLOAT_EQ(keys::read(saved, keys::damage), damage);
    EXPECT_FLOAT_EQ(keys::read(saved, keys::kills), 1);
}

// Two runs with one seed on two fresh saves print the same results but for the wall clock; the
// second level of the run is entered with the progress the first one raised. Level 2 pays 8 of
// its reward of 8.93, and its win display shows those 8 coins.
TEST_F(SimTest, SameSeedSameResults) {
    Run a = sim({"--level", "1", "--to", "2", "--seed", "7", "--json"}, freshDir());
    Run b = sim({"--level", "1", "--to", "2", "--seed", "7", "--json"}, freshDir());
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 2);
    EXPECT_EQ(withoutWall(a.out), withoutWall(b.out));
    const std::string second = a.out.substr(a.out.find('\n') + 1);
    EXPECT_EQ(field(second, "level"), "2");
    EXPECT_EQ(field(second, "coins"), "8");
    EXPECT_EQ(field(second, "reward_shown"), "\"8\"");
}

// Refused before anything is played: status 2, a message, and the save untouched.
TEST_F(SimTest, LockedLevelsUnaffordableGunsAndWrongOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--level", "2"}, "locked"},    // beyond the Dust progress of a new save
        {{"--level", "31"}, "closed"},   // Jungle before Dust level 10
        {{"--gun", "12"}, "not owned"},  // the launcher with an empty wallet
        {{"--gun", "13"}, "--gun"},      // out of range
        {{"--scope", "0"}, "--scope"},
        {{"--level", "5", "--to", "4"}, "--to"},
        {{"--max-seconds", "-1"}, "--max-seconds"},
        {{"--level"}, "--level"},
        {{"--fast"}, "unknown option"},
        {{"--gun", "1", "--scope", "2"}, "--scope"},  // the pistol takes no sight
        {{"--gun", "8", "--suppressor"}, "--suppressor"},
        {{"--gun", "12", "--scope", "1"}, "takes no sight or suppressor"},
    };
    for (const Case& c : cases) {
        auto dir = freshDir();
        Run r = sim(c.args, dir);
        EXPECT_EQ(r.status, 2) << c.args.front();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.find("\"level\"") == std::string::npos) << r.out;
        Store saved(dir);
        EXPECT_EQ(keys::read(saved, keys::MoneySave), 0);
        EXPECT_EQ(keys::read(saved, keys::rocket), 0);
    }
}

// A save the menu cannot use (the akm's key holds neither 0 nor 11, so its slot does nothing)
// leaves no way to the level: status 2 (not a lost level), with the value named on stderr.
TEST_F(SimTest, ALevelTheMenuDoesNotLeadToIsStatusTwo) {
    auto dir = freshDir();
    {
        Store s(dir);
        s.setInt("akm", 5);
    }
    ::testing::internal::CaptureStderr();
    Run r = sim({"--gun", "11"}, dir);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("is not on screen"), std::string::npos) << r.err;
    EXPECT_NE(said.find("the saved key akm holds 5, which the game cannot use"), std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Writes that keep failing (here the save file may not grow: a full disk as SQLite meets it) do
// not pass unnoticed: the run says how many values were not saved and exits 1, though the level
// was won; the save holds what was written before.
TEST_F(SimTest, ValuesStillUnsavedWhenTheRunEndsMakeItFail) {
    auto dir = freshDir();
    { Store s(dir); }  // the file and its table, before the limit
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto handler = signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved;
    low.rlim_cur = 32768;  // the write-ahead log's index takes 32 KiB; the log itself a few writes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    ::testing::internal::CaptureStderr();
    Run r = sim({"--json"}, dir);
    ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);

    EXPECT_EQ(field(r.out, "won"), "true") << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not be written to " + (dir / "prefs.db").string() +
                         " by the end of the run"),
              std::string::npos)
        << r.err;
    Store after(dir);
    EXPECT_EQ(keys::read(after, keys::levelReachedDust), 1) << "the raised progress was not saved";
}

// A gun that is not owned is bought with the saved coins through the shop's buy panel, and the
// sight and suppressor are chosen on the attachment panel, which is what the level reads.
TEST_F(SimTest, AnAffordableGunIsBoughtFirstAndFittedOnTheAttachmentPanel) {
    auto dir = freshDir();
    const int price = tuning::gunTuning(3)->price;
    {
        Store s(dir);
        keys::write(s, keys::MoneySave, price + 100);
    }
    Run r = sim({"--gun", "3", "--scope", "2", "--suppressor", "--json"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Store saved(dir);
    EXPECT_EQ(keys::read(saved, keys::agram), 3);
    EXPECT_EQ(keys::read(saved, keys::MoneySave), 100 + std::stoi(field(r.out, "coins")));
    EXPECT_EQ(DataHandler::selectedGun, 3);
    EXPECT_EQ(DataHandler::scopeInt, 2);
    EXPECT_EQ(DataHandler::supressorInt, 1);
}

}  // namespace
}  // namespace horde::app
