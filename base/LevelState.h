// LevelState: where the level controller's process-wide statics live, below every game folder.
#pragma once

namespace horde {

// The level controller (SceneController) owns these and names them as its own statics; they
// live here so that the zombies (kill count, damage, the level configuration) and the main
// menu (the level reached) can reach them without including the level controller, which sits
// above both. Read and write them as SceneController::temporaryKills and so on where the
// level controller's header is at hand; the two names are one variable.
struct LevelState {
    // Level figures of the level being played: zeroed when each level is set up (with the rest
    // of the level state, levels::resetLevelStatics), kept after the scene is left. Zombie
    // deaths add to temporaryKills and totalDamage.
    static inline float temporaryKills = 0;
    static inline float score = 0;        // damage + 20 per kill
    static inline float reward = 0;       // score / 15 - 0.4, before rounding
    static inline float totalDamage = 0;  // sum of the damage shares of the zombies killed

    // The level reached, handed to the main menu by HomeButton and NextLevel: the level number
    // itself, and its position on the Jungle (- 30) and City (- 50) maps.
    static inline int dustLevelToUnlock = 0;
    static inline int jungleLevelToUnlock = 0;
    static inline int cityLevelToUnlock = 0;

    // Level configuration, written from the level table by the creation step and read by the
    // spawners and the Dust area chooser in their set-up. Kept across loads until a row
    // overwrites it; a level outside the table leaves it as it was.
    static inline int zombie1number = 0, zombie1time = 0;
    static inline int zombie2number = 0, zombie2time = 0;
    static inline int zombie3number = 0, zombie3time = 0;
    static inline int zombie4number = 0, zombie4time = 0;
    static inline int zombie5number = 0, zombie5time = 0;
    static inline int dustAreaNumber = 0;
};

}  // namespace horde
