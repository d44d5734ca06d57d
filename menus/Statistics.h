// The career statistics panel: total score, damage and kills over all won levels, and the rank.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace horde {

class Store;

// Rank 1 to 25 for a career total score: rank r holds the totals above rank r - 1's upper
// bound up to its own (rank 1 from 1 to 100, rank 2 above 100 up to 250, ..., rank 24 above
// 165000 up to 175000, rank 25 everything above). 0 for totals below 1 (and NaN): no rank.
int rankForScore(float totalScore);

class Statistics : public Component {
public:
    // Career totals in memory, shared with the level payout, which adds to them and saves them.
    // They equal the saved keys once loaded (totalsLoaded).
    static inline float totalScore = 0;
    static inline float totalDamage = 0;
    static inline float totalKills = 0;
    // Set once the totals have been loaded from the saved keys in this run.
    static inline bool totalsLoaded = false;

    float level = 0;  // the rank shown; totals without a rank leave it as it was
    Ref<Text> totalScoreText{"totalScoreText"};
    Ref<Text> totalDamageText{"totalDamageText"};
    Ref<Text> totalKillsText{"totalKillsText"};
    Ref<Text> levelText{"levelText"};

    // Reads the three totals from "score", "damage" and "kills" (0 when absent).
    static void LoadTotals(const Store& store);
    // `level` from totalScore by the rank table.
    void CheckLevel();

protected:
    // Each showing: loads the totals, shows them rounded, ranks, shows the rank.
    void onEnable() override;
};

}  // namespace horde
