// Zombie spawners: ZombiesSpawner (count and interval set in the scene) and the routine they share.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace horde {

namespace zombies {
// One copy of `prefab` at the position and rotation `spawnPoint` has now. An empty point or
// template throws MissingReference, which ends the calling routine: nothing is created.
void spawnAt(World& world, const Template& prefab, const Ref<GameObject>& spawnPoint);
}  // namespace zombies

// Creates `totalZombies` copies of `zombiesPrefab` at `spawnPoint`, one every
// `nextZombieSpawnTime` seconds (plus one frame), starting at its set-up: the first frame its
// object is active. Switching the object off ends the spawning for good. Unset numbers are 0,
// which creates nothing.
class ZombiesSpawner : public Component {
public:
    float nextZombieSpawnTime = 0;  // s of game time waited before each zombie
    int totalZombies = 0;           // read again before each zombie
    Template zombiesPrefab{"zombiesPrefab"};
    Ref<GameObject> spawnPoint{"spawnPoint"};
    bool secondWave = false;    // carried for the scene; nothing reads it
    int secondWaveZombies = 0;  // carried for the scene; nothing reads it

protected:
    void start() override;

private:
    Routine SpawnZombies();
};

}  // namespace horde
