// `horde balance` on a small grid, run by the horde program itself: every CSV row is what a
// single `horde sim` of that level, gun and seed on the same save reports, and the report is one
// self-contained page with its plots inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/Sim.h"
#include "scenes/Scenes.h"

namespace horde::app {
namespace {

// Reads a file byte for byte. One that cannot be opened gives an empty string, so a missing output
// fails the check made on its text instead of stopping here.
std::string textOf(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Balance, EveryRowIsWhatASingleSimRunReportsAndTheReportStandsAlone) {
    std::string t = (std::filesystem::temp_directory_path() / "horde-balance-test-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's in place, so the string must be
    // writable and `dir` may be taken from it only afterwards.
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    const std::filesystem::path dir = t;
    BalanceOptions o;
    o.firstLevel = 30, o.lastLevel = 31;  // the last of Dust and the first of Jungle
    o.guns = {1, 11};                     // the starter pistol and the akm
    o.seeds = 2;
    o.jobs = 3;
    // The single runs below pass the same limit as the literal "40"; the two must change together,
    // or a row that runs out of time would no longer match its single run.
    o.maxSeconds = 40;  // the pistol gives level 30 up: a row not won
    o.out = dir / "report";
    o.program = HORDE_PROGRAM;
    std::ostringstream out, err;
    ASSERT_EQ(runBalance(o, out, err), 0) << out.str() << err.str();

    std::istringstream csv(textOf(o.out / "balance.csv"));
    std::string head;
    std::getline(csv, head);
    EXPECT_EQ(head, balanceCsvHead());
    std::vector<BalanceRun> rows;
    for (std::string line; std::getline(csv, line);) {
        BalanceRun r;
        ASSERT_TRUE(parseBalanceCsvRow(line, r)) << line;
        rows.push_back(r);
    }
    // 2 levels x 2 guns x 2 seeds = 8 rows, whichever of the 3 jobs ran them.
    ASSERT_EQ(rows.size(), 8u);
    int won = 0, notWon = 0;
    for (const BalanceRun& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " gun " + std::to_string(row.gun) +
                     " seed " + std::to_string(row.seed));
        // A folder for each level, gun and seed, so that no single run starts from what another
        // one left in its save.
        const std::filesystem::path save =
            dir / ("single-" + std::to_string(row.level) + "-" + std::to_string(row.gun) + "-" +
                   std::to_string(row.seed));
        ASSERT_TRUE(prepareBalanceSave(save, row.gun));
        // The single runs share this test's process, so the game's statics are reset before each
        // of them.
        resetGameStatics();
        std::ostringstream simOut, simErr;
        const int status = simMain({"--level", std::to_string(row.level), "--gun",
                                    std::to_string(row.gun), "--seed", std::to_string(row.seed),
                                    "--max-seconds", "40", "--json", "--data-dir", save.string()},
                                   simOut, simErr);
        BalanceRun single;
        ASSERT_TRUE(parseSimJson(simOut.str(), single)) << simOut.str() << simErr.str();
        // The status is compared, not required to be 0: a level given up is a valid row as long as
        // both ways report it alike.
        EXPECT_EQ(row.status, status);
        EXPECT_EQ(row.map, single.map);
        EXPECT_EQ(row.won, single.won);
        EXPECT_EQ(row.died, single.died);
        EXPECT_EQ(row.kills, single.kills);
        EXPECT_EQ(row.target, single.target);
        EXPECT_EQ(row.coins, single.coins);
        // Both sides have been through text, one as CSV and one as JSON, so fractions are compared
        // within a tolerance while the counts above must match exactly.
        EXPECT_NEAR(row.gameSeconds, single.gameSeconds, 1e-3);
        EXPECT_NEAR(row.score, single.score, 1e-3);
        EXPECT_NEAR(row.endX, single.endX, 0.011);
        EXPECT_NEAR(row.endZ, single.endZ, 0.011);
        (row.won ? won : notWon)++;
    }
    // The grid must hold both outcomes, or the comparisons above would pass without having covered
    // one of them.
    EXPECT_GT(won, 0);
    EXPECT_GT(notWon, 0);

    const std::string html = textOf(o.out / "report.html");
    for (const char* part : {"Win rate by level and gun", "Time to win", "Coins per game second",
                             "against the gun prices", "Where the autopilot died: Dust",
                             "Where the autopilot died: Jungle", "data:image/png;base64,"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    EXPECT_GE(std::count(html.begin(), html.end(), '<'), 100);
    // Self-contained: nothing fetched from elsewhere.
    EXPECT_EQ(html.find("http://w"), html.find("http://www.w3.org/2000/svg"));
    EXPECT_EQ(html.find("https:"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // rfind from position 0 can match only at the very start, so this is a prefix test; a plot
    // that was not written reads as empty and fails it.
    for (const char* svg : {"win_rate.svg", "time_to_win.svg", "coins_per_second.svg",
                            "campaign_coins.svg", "deaths_dust.svg", "deaths_jungle.svg"})
        EXPECT_EQ(textOf(o.out / svg).rfind("<svg ", 0), 0u) << svg;
    // With an error_code, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace horde::app
