// The level scenes built from map data: geometry, failure volumes, areas with their spawners,
// the level controller, its HUD and the player rig.
#pragma once

#include "platform/core/World.h"
#include "scenes/maps/MapData.h"

namespace horde::scenes {

// Survival chain of the Dust compound (area 3): the lead-in and survival lengths, seconds, and
// the extra zombies its spawners add on top of the level's kill target.
struct SurvivalTuning {
    float leadIn = 20, survive = 40;                    // the gated area (EscapeAreaOne)
    float waveLeadIn = 5, waveSurvive = 30;             // the wave after it (WavesSystem)
    int extraKind1 = 2, extraKind2 = 1, waveKind3 = 2;  // zombies of each extra spawner
    float extraInterval = 8, waveInterval = 6;          // s between them
};
inline constexpr SurvivalTuning kCompoundSurvival{};
// The first countdown of the Dust mission timer (EscapeDust), seconds; 12 s rounds follow.
inline constexpr float kDustMissionSeconds = 60;

// "Dust": three areas, switched on by the level's area number; the rig goes to its weapon point.
void buildDustScene(World& w);
// "Jungle" and "City": one area each, its five kind spawners on from the start.
void buildJungleScene(World& w);
void buildCityScene(World& w);

}  // namespace horde::scenes
