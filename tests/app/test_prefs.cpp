// `horde prefs`: typed writes through the game's key table, refusals, and reset.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "app/Prefs.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

struct PrefsTool : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horde-prefs-" + std::to_string(::getpid()));
    void TearDown() override { std::filesystem::remove_all(dir); }
    int run(Store& s, std::vector<std::string> args, std::string input = {}) {
        std::istringstream in(input);
        out.str({});
        err.str({});
        return app::runPrefs(s, args, in, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(PrefsTool, SetIsTypedByTheKeyTableAndReachesTheFile) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"set", "MoneySave", "5000"}, 0},
        {{"set", "score", "-2.5"}, 0},
        {{"set", "akm", "11"}, 0},
        {{"set", "MoneySave", "1.5"}, 2},          // an int key takes whole numbers only
        {{"set", "MoneySave", "99999999999"}, 2},  // out of range
        {{"set", "kills", "nan"}, 2},
        {{"set", "Coins", "5"}, 2},  // not a key of the game
        {{"set", "MoneySave"}, 2},
        {{"frobnicate"}, 2},
        // Values of the right type that the game cannot use.
        {{"set", "akm", "5"}, 2},  // a gun key holds 0 or its gun number
        {{"set", "MoneySave", "-1"}, 2},
        {{"set", "levelReachedDust", "0"}, 2},
        {{"set", "welcome", "2"}, 2},
    };
    {
        Store s(dir);
        for (auto& c : cases)
            EXPECT_EQ(run(s, c.args), c.status) << c.args[0] << " " << c.args.back();
    }
    Store again(dir);
    EXPECT_EQ(again.getInt("MoneySave", -1), 5000);
    EXPECT_EQ(again.getFloat("score", -1), -2.5f);
    EXPECT_EQ(again.getInt("akm", -1), 11);
    EXPECT_EQ(again.entries().size(), 3u) << "refused writes left nothing behind";
    EXPECT_EQ(run(again, {"get", "kills"}), 0);
    EXPECT_EQ(out.str(), "0\n") << "an absent key reads as its table default";
    EXPECT_EQ(run(again, {"get", "levelReachedDust"}), 0);
    EXPECT_EQ(out.str(), "1\n");
}

TEST_F(PrefsTool, ListMarksAbsentKeysAndResetAsksFirst) {
    Store s(dir);
    s.setInt("welcome", 1);
    s.setFloat("stray", 3);  // not the game's: listed as such
    s.setInt("rocket", 3);   // a value the game cannot use: marked
    ASSERT_EQ(run(s, {"list"}), 0);
    EXPECT_NE(out.str().find("  welcome (int) = 1\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  Rate (int) = 0  (absent)\n"), std::string::npos);
    EXPECT_NE(out.str().find("  stray (float) = 3  (not read by the game)\n"), std::string::npos);
    EXPECT_NE(out.str().find("  rocket (int) = 3  (the game cannot use this value: it keeps 0 "
                             "(not owned) or 12 (owned) there)\n"),
              std::string::npos)
        << out.str();

    EXPECT_EQ(run(s, {"reset"}, "no\n"), 1);
    EXPECT_EQ(s.getInt("welcome", 0), 1);
    EXPECT_EQ(run(s, {"reset"}, "yes\n"), 0);
    EXPECT_TRUE(s.entries().empty());
    s.setInt("welcome", 1);
    EXPECT_EQ(run(s, {"reset", "--yes"}), 0);
    EXPECT_TRUE(Store(dir).entries().empty()) << "reset reached the file";
}

// A set that cannot reach the file (another copy of the game holds it locked) says so and
// exits 1; the file keeps its old value.
TEST_F(PrefsTool, ASetThatCannotBeWrittenFailsWithStatusOne) {
    {
        Store s(dir);
        s.setInt("MoneySave", 10);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    {
        Store s(dir);
        EXPECT_EQ(run(s, {"set", "MoneySave", "5000"}), 1);
        EXPECT_EQ(err.str(), "horde: MoneySave was not saved: the save file " +
                                 (dir / "prefs.db").string() + " could not be written\n");
    }
    ::testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_EQ(Store(dir).getInt("MoneySave", -1), 10);
}

}  // namespace
