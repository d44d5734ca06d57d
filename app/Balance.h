// `horde balance`: the autopilot over a grid of levels, guns and seeds, in parallel processes,
// into a CSV and a self-contained HTML report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace horde::app {

struct BalanceOptions {
    int firstLevel = 1, lastLevel = 70;
    std::vector<int> guns;  // 1 to 12, in the order given; empty: all twelve
    int seeds = 3;          // seeds 1 .. seeds
    int jobs = 0;           // processes at once; 0: one a core
    std::filesystem::path out;
    double maxSeconds = 600;        // game seconds before the autopilot gives a level up
    std::filesystem::path program;  // the horde program the runs start; empty: this one
};

// One run of the grid: a level, a gun and a seed, as `horde sim --json` reported it.
struct BalanceRun {
    int level = 0, gun = 0;
    uint64_t seed = 0;
    int status = -1;  // the sim's exit status (0 won, 1 not won, 2 refused); -1 did not run
    std::string map;
    bool won = false, died = false;
    int kills = 0, target = 0, coins = 0;
    double reward = 0, score = 0, damage = 0, gameSeconds = 0, wallMs = 0;
    float endX = 0, endZ = 0;
};

void addBalanceOptions(CLI::App& balance, BalanceOptions& options);

// Runs the grid (each run `horde sim` on a save of its own where the level is open and the gun
// owned), then writes DIR/balance.csv, DIR/report.html and each plot as DIR/<plot>.svg. A
// progress bar goes to `err` when it is a terminal. Exit status: 0 written; 1 a run could not
// be started or read, or the report could not be written (said on `err`).
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

// The save a run plays on: every level open, `gun` owned, the welcome panel dismissed, nothing
// else. False when it cannot be written.
bool prepareBalanceSave(const std::filesystem::path& dir, int gun);

// The CSV's head line and one row (what the tests read back).
std::string balanceCsvHead();
std::string balanceCsvRow(const BalanceRun& r);
// A row of balanceCsvRow read back; false when it is not one.
bool parseBalanceCsvRow(const std::string& line, BalanceRun& r);
// A `horde sim --json` result line read into a run (level, gun and seed are the caller's).
bool parseSimJson(const std::string& line, BalanceRun& r);

// The report's pictures, each a whole SVG document drawn from the runs.
struct BalancePlots {
    std::string winRate, timeToWin, coinsPerSecond, campaignCoins;
    std::vector<std::pair<std::string, std::string>> deaths;  // map scene, picture
};
BalancePlots drawBalancePlots(const std::vector<BalanceRun>& runs);
std::string balanceHtml(const std::vector<BalanceRun>& runs, const BalancePlots& plots,
                        const std::string& summary);

}  // namespace horde::app
