// `horde sim`: the headless autopilot that plays levels through the on-screen controls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace horde {
class Settings;
}

namespace horde::app {

struct SimOptions {
    int level = 1;                  // first level, 1 to 70
    int to = 0;                     // last level (0: the first one only)
    int gun = 1;                    // 1 to 12
    int scope = 1;                  // 1 iron sight, 2 red dot, 3 3x scope (rifle-class guns)
    bool suppressor = false;        // rifle-class guns
    uint64_t seed = 1;              // the world's random generator
    std::filesystem::path dataDir;  // empty: the game's default save folder
    double maxSeconds = 600;        // game seconds before a level is given up
    bool json = false;              // one JSON object per level and line
    std::shared_ptr<const Settings> settings;  // outside addresses; defaults when null
};

// The options of `horde sim` on `sim`, read into `options`: --level N, --to M, --gun G,
// --scope S, --suppressor, --seed K, --data-dir DIR, --max-seconds T, --json, with the
// command's help. A value out of range or missing, --to below --level, or a sight or suppressor
// for a gun that takes none is refused when the command line is parsed.
void addSimOptions(CLI::App& sim, SimOptions& options);

// Plays levels options.level .. options.to in one world on the save folder, each entered from
// the main menu and left through the win display, and prints one result per level on `out`
// (a table, or JSON lines). Stops after a level that is not won. Exit status: 0 every level
// won; 1 a level lost, given up, the save folder unusable, or a saved value that could still not
// be written to the save file when the run ended; 2 a level still locked, a gun that is not
// owned and cannot be paid for, or a level the main menu does not lead to (said on `err`).
int runSim(const SimOptions& options, std::ostream& out, std::ostream& err);

// The words after "sim" read by addSimOptions, then runSim. --help prints the help on `out`
// (status 0); a wrong option prints the message on `err`, status 2.
int simMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            std::shared_ptr<const Settings> settings = nullptr);

}  // namespace horde::app
