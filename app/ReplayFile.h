// A replay file: where a level began (seed, level, loadout, saved keys, the chance and clock) and
// the input the game logic was handed each frame, with the result the run came to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace horde::app {

// The picture the game was laid out for in a frame.
struct ReplayScreen {
    Vec2 size{1280, 720};
    float dpi = 0;  // as reported (Screen::setDpi takes the same value back)
    SafeArea safe;
    bool operator==(const ReplayScreen&) const = default;
};

// One frame as the game logic was handed it: its length, the time scale it ran at, the picture
// it was laid out for and the input fed before it.
struct ReplayFrame {
    double seconds = 1.0 / 60;
    float timeScale = 1;
    ReplayScreen screen;
    Input::Fed input;
};

struct ReplaySaved {
    std::string key;
    bool isFloat = false;
    double value = 0;
};

// How the run of a level ended.
enum class ReplayOutcome : uint8_t { Unfinished = 0, Won = 1, Died = 2, Left = 3 };
const char* outcomeName(ReplayOutcome o);

struct ReplayResult {
    ReplayOutcome outcome = ReplayOutcome::Unfinished;
    int kills = 0, target = 0;
    double gameSeconds = 0;
    uint64_t frames = 0;
    uint64_t stateHash = 0;
    bool operator==(const ReplayResult&) const = default;
};

struct Replay {
    static constexpr uint32_t kVersion = 1;

    uint64_t seed = 1;  // the world's seed
    std::string scene;  // the level's map scene
    int level = 0;      // 1 to 70 (0: a map opened without choosing a level)
    int gun = 0, scope = 1, suppressor = 0;
    // The state the level began in: every saved key, the generator's state (its textual form),
    // the game clock and frame count, and the physics time not yet stepped.
    std::vector<ReplaySaved> saved;
    std::string chance;
    double clock = 0;
    uint64_t frameCount = 0;
    double physicsRemainder = 0;
    std::vector<ReplayFrame> frames;
    ReplayResult result;
};

// Bounds on what a replay may hold; a file beyond any of them is refused.
struct ReplayLimits {
    static constexpr uint64_t kFileBytes = 64ull << 20;
    static constexpr uint64_t kFrames = 6'000'000;  // over a day of game time at 60 frames a second
    static constexpr uint32_t kEventsAFrame = 512;
    static constexpr uint32_t kSavedKeys = 4096;
    static constexpr uint32_t kNameBytes = 256;
    static constexpr uint32_t kChanceBytes = 16384;
};

std::string encodeReplay(const Replay& r);
// The replay in `bytes`, or nothing with `why` saying what is wrong (not a replay, damaged,
// truncated, a newer version, a field beyond its bound).
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& why);

// Reads and decodes the file, at most ReplayLimits::kFileBytes of it.
std::optional<Replay> readReplay(const std::filesystem::path& file, std::string& why);

// The replays kept in a save folder: <dataDir>/replays.
std::filesystem::path replayFolder(const std::filesystem::path& dataDir);
inline constexpr int kReplaysKept = 20;
// Writes the replay as a new file in `folder` (made when missing; the file appears whole or not
// at all), then removes the oldest replays beyond kReplaysKept there. Returns the file written,
// or nothing with `why`.
std::optional<std::filesystem::path> saveReplay(const Replay& r,
                                                const std::filesystem::path& folder,
                                                std::string& why);
// The replay files in `folder`, oldest first (by name, which starts with the time it was made).
std::vector<std::filesystem::path> replayFiles(const std::filesystem::path& folder);

}  // namespace horde::app
