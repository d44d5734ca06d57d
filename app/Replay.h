// Recording each level a world plays into a replay, and `horde replay FILE [--window]`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "platform/core/World.h"

namespace horde::app {

// Watches a world (World::setWatcher) and records every level it plays: when a map scene is
// about to be built it notes the level, the loadout, the saved keys, the generator's state, the
// clock and the physics time not yet stepped; then, frame by frame, the length, time scale,
// picture and input the frame was handed; when the scene is left it notes the result (won, died
// or left, the kills and the state hash before the scene goes) and saves the replay into
// `folder` (none when empty). A level still running when the recorder goes ends as unfinished.
// A replay that cannot be written is said once on `err`; the game goes on.
class ReplayRecorder : public WorldWatcher {
public:
    ReplayRecorder(World& world, uint64_t seed, std::filesystem::path folder, std::ostream& err);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // With a replay to restore, the next level begins in the state it records (saved keys,
    // generator, clock, physics time) instead of the world's own: how a replay is played.
    void restoreAtNextLevel(const Replay* replay) { restore_ = replay; }

    // The level that ended last (its file, when one was written), or nothing yet.
    const std::optional<Replay>& lastLevel() const { return last_; }
    const std::optional<std::filesystem::path>& lastFile() const { return lastFile_; }
    bool recording() const { return recording_; }
    // Ends the level being recorded now, as unfinished (the run stops inside it).
    void finishUnfinished();

    void frameStarting(World& w, double frameSeconds) override;
    void sceneLeaving(World& w) override;
    void sceneEntering(World& w, const std::string& entering) override;

private:
    void finish(ReplayOutcome outcome);

    World& world_;
    uint64_t seed_;
    std::filesystem::path folder_;
    std::ostream& err_;
    const Replay* restore_ = nullptr;
    bool recording_ = false;
    bool saidUnwritable_ = false;
    Replay current_;
    std::optional<Replay> last_;
    std::optional<std::filesystem::path> lastFile_;
};

// What playReplay did: the result the replayed run came to, beside the one recorded.
struct ReplayOutcomeCheck {
    ReplayResult recorded, replayed;
    bool same() const { return recorded == replayed; }
};

// Plays `replay` in a fresh world on an in-memory store (the saves are not touched): the main
// menu, the level's map loaded with the recorded loadout and begun in the recorded state, then
// each frame with its recorded length, time scale, picture and input. `beforeFrame`, when set,
// is called before each frame is fed (a window draws the frame the caller steps instead: see
// runReplay).
ReplayOutcomeCheck playReplay(const Replay& replay, std::ostream& err);

struct ReplayOptions {
    std::filesystem::path file;
    bool window = false;
};

// `horde replay FILE [--window]`. Prints the recorded and the replayed result and hash. Exit
// status: 0 the same; 1 they differ; 2 the file cannot be read, or is damaged, truncated, too
// large or from a newer version (said on `err`); 3 --window without a display.
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

// One result line: "won 10/10 kills, 61.467 game seconds, 3688 frames, hash 0123456789abcdef".
std::string describe(const ReplayResult& r);

}  // namespace horde::app
