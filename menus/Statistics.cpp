// The career statistics panel and the rank table.
#include "menus/Statistics.h"

#include <array>
#include <cstddef>

#include "base/SavedKeys.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"

namespace horde {

namespace {

// Upper bound of ranks 1 to 24; rank 25 has none. From rank 10 on every range is 10000 wide.
constexpr std::array<float, 24> kRankUpTo = {
    100,   250,   500,   1000,  2000,   4000,   8000,   15000,  25000,  35000,  45000,  55000,
    65000, 75000, 85000, 95000, 105000, 115000, 125000, 135000, 145000, 155000, 165000, 175000,
};

}  // namespace

int rankForScore(float totalScore) {
    if (!(totalScore >= 1)) return 0;
    for (std::size_t i = 0; i < kRankUpTo.size(); ++i)
        if (totalScore <= kRankUpTo[i]) return static_cast<int>(i) + 1;
    return 25;
}

void Statistics::LoadTotals(const Store& store) {
    totalScore = keys::read(store, keys::score);
    totalDamage = keys::read(store, keys::damage);
    totalKills = keys::read(store, keys::kills);
    totalsLoaded = true;
}

void Statistics::CheckLevel() {
    if (int rank = rankForScore(totalScore)) level = static_cast<float>(rank);
}

void Statistics::onEnable() {
    LoadTotals(world().store());
    totalScoreText->text = patternZero(totalScore);
    totalDamageText->text = patternZero(totalDamage);
    totalKillsText->text = patternZero(totalKills);
    CheckLevel();
    levelText->text = patternZero(level);
}

}  // namespace horde
