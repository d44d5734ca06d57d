// The report of `horde sim`: one result a level, as a table or as JSON lines.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace horde::app {

struct LevelResult {
    int level = 0;
    std::string map;
    bool won = false, died = false;
    int kills = 0, target = 0;
    float damage = 0, score = 0, reward = 0;
    std::string rewardShown;
    int coins = 0;
    double gameSeconds = 0, wallMs = 0;
    uint64_t stateHash = 0;    // the world's state hash as the level's scene was left
    std::string replay;        // the replay file recorded, when one was written
    float endX = 0, endZ = 0;  // where the player stood as the level ended, metres
};

// One JSON object on one line.
void printJson(std::ostream& out, const LevelResult& r);
// The table's head line, and one row of it.
void printTableHead(std::ostream& out);
void printTableRow(std::ostream& out, const LevelResult& r);

}  // namespace horde::app
