// The report of `horde sim`: numbers as the game shows them, JSON strings, the table's columns.
#include "app/SimReport.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace horde::app {

namespace {

// The default text of a float as the game shows numbers (whole numbers without decimals).
std::string number(double v) {
    // The 1e15 limit keeps the cast to long long in range, and isfinite has to come first because
    // casting NaN or infinity is undefined. 40.0 prints as 40, while 2.5 falls through to
    // snprintf.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    // Nine significant digits are enough to tell any two floats apart, so 0.1f, widened to double
    // here, prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Returns the text with its surrounding quotes. Bytes of 0x80 and above pass unchanged, so UTF-8
// text stays as it is; the cast to unsigned char keeps them from counting as negative and being
// escaped.
std::string jsonString(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            o += '\\', o += c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else
            o += c;
    }
    return o + "\"";
}

}  // namespace

void printJson(std::ostream& out, const LevelResult& r) {
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.1f", r.wallMs);
    char end[2][24];
    std::snprintf(end[0], sizeof end[0], "%.2f", r.endX);
    std::snprintf(end[1], sizeof end[1], "%.2f", r.endZ);
    char hash[24];
    // Sixteen zero-padded hex digits, written as a JSON string, because many readers hold numbers
    // as doubles and would lose bits above 2^53.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.stateHash));
    // The game seconds are rounded to milliseconds before number() sees them: 12.34567 becomes
    // 12346 / 1000 and prints as 12.346.
    out << "{\"level\":" << r.level << ",\"map\":" << jsonString(r.map)
        << ",\"won\":" << (r.won ? "true" : "false") << ",\"died\":" << (r.died ? "true" : "false")
        << ",\"kills\":" << r.kills << ",\"target\":" << r.target
        << ",\"damage\":" << number(r.damage) << ",\"score\":" << number(r.score)
        << ",\"reward\":" << number(r.reward) << ",\"reward_shown\":" << jsonString(r.rewardShown)
        << ",\"coins\":" << r.coins
        << ",\"game_seconds\":" << number(std::round(r.gameSeconds * 1000) / 1000)
        << ",\"wall_ms\":" << wall << ",\"state_hash\":\"" << hash
        << "\",\"replay\":" << jsonString(r.replay) << ",\"end_x\":" << end[0]
        << ",\"end_z\":" << end[1] << "}\n";
}

void printTableHead(std::ostream& out) {
    char line[256];
    // The widths and alignments here must match the format in printTableRow, or the heads no
    // longer stand over their columns.
    std::snprintf(line, sizeof line, "%5s %-6s %-3s %-4s %5s %6s %9s %9s %9s %12s %5s %12s %9s\n",
                  "level", "map", "won", "died", "kills", "target", "damage", "score", "reward",
                  "reward_shown", "coins", "game_seconds", "wall_ms");
    out << line;
}
void printTableRow(std::ostream& out, const LevelResult& r) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%5d %-6s %-3s %-4s %5d %6d %9s %9s %9s %12s %5d %12.3f %9.1f\n", r.level,
                  r.map.c_str(), r.won ? "yes" : "no", r.died ? "yes" : "no", r.kills, r.target,
                  number(r.damage).c_str(), number(r.score).c_str(), number(r.reward).c_str(),
                  r.rewardShown.c_str(), r.coins, r.gameSeconds, r.wallMs);
    out << line;
}

}  // namespace horde::app
