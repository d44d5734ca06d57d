// The five kind spawners ZombieOne to ZombieFive: count and interval from the level configuration.
#pragma once

#include "base/LevelState.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "zombies/ZombiesSpawner.h"

namespace horde {

// The behaviour of every kind spawner. Kind supplies the two class statics (shared by all its
// objects, process-wide, zeroed when a level is set up) and copyLevelConfig(), which fills them
// from the level configuration; the set-up of each object copies them again, then spawns the
// class count, each zombie one interval (plus a frame) after the one before. The level
// configuration must be filled before any set-up runs (the level controller does it on
// creation, right after the zeroing).
template <class Kind>
class KindSpawner : public Component {
public:
    Template zombiesPrefab{"zombiesPrefab"};
    Ref<GameObject> spawnPoint{"spawnPoint"};

protected:
    void start() override {
        Kind::copyLevelConfig();
        startRoutine(SpawnZombies(), "SpawnZombies");
    }

private:
    Routine SpawnZombies() {
        // The count and interval are read anew at each pass, as another object's set-up may
        // have written them since.
        for (int created = 0; created < Kind::totalZombies; ++created) {
            co_await NextFrame{};
            co_await WaitSeconds{Kind::nextZombieSpawnTime};
            zombies::spawnAt(world(), zombiesPrefab, spawnPoint);
        }
    }
};

class ZombieOne : public KindSpawner<ZombieOne> {
public:
    static inline float nextZombieSpawnTime = 0;  // s
    static inline int totalZombies = 0;
    static void copyLevelConfig() {
        totalZombies = LevelState::zombie1number;
        nextZombieSpawnTime = static_cast<float>(LevelState::zombie1time);
    }
};

class ZombieTwo : public KindSpawner<ZombieTwo> {
public:
    static inline float nextZombieSpawnTime = 0;  // s
    static inline int totalZombies = 0;
    static void copyLevelConfig() {
        totalZombies = LevelState::zombie2number;
        nextZombieSpawnTime = static_cast<float>(LevelState::zombie2time);
    }
};

class ZombieThree : public KindSpawner<ZombieThree> {
public:
    static inline float nextZombieSpawnTime = 0;  // s
    static inline int totalZombies = 0;
    static void copyLevelConfig() {
        totalZombies = LevelState::zombie3number;
        nextZombieSpawnTime = static_cast<float>(LevelState::zombie3time);
    }
};

class ZombieFour : public KindSpawner<ZombieFour> {
public:
    static inline float nextZombieSpawnTime = 0;  // s
    static inline int totalZombies = 0;
    static void copyLevelConfig() {
        totalZombies = LevelState::zombie4number;
        nextZombieSpawnTime = static_cast<float>(LevelState::zombie4time);
    }
};

class ZombieFive : public KindSpawner<ZombieFive> {
public:
    static inline float nextZombieSpawnTime = 0;  // s
    static inline int totalZombies = 0;
    static void copyLevelConfig() {
        totalZombies = LevelState::zombie5number;
        nextZombieSpawnTime = static_cast<float>(LevelState::zombie5time);
    }
};

}  // namespace horde
