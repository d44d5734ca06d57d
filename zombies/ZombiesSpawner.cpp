// ZombiesSpawner: the scene-tuned spawner.
#include "zombies/ZombiesSpawner.h"

#include "platform/core/World.h"

namespace horde {

namespace zombies {
// Spawns zombies one by one: the routine from start() waits, then calls spawnAt(), which the kind
// spawners share.
void spawnAt(World& world, const Template& prefab, const Ref<GameObject>& spawnPoint) {
    GameObject& point = *spawnPoint;
    world.instantiate(prefab, point.position(), point.rotation());
}
}  // namespace zombies

void ZombiesSpawner::start() { startRoutine(SpawnZombies(), "SpawnZombies"); }

Routine ZombiesSpawner::SpawnZombies() {
    for (int created = 0; created < totalZombies; ++created) {
        co_await NextFrame{};
        // The wait comes before each spawn: at 2 s, three zombies appear after about 2, 4 and 6 s.
        co_await WaitSeconds{nextZombieSpawnTime};
        zombies::spawnAt(world(), zombiesPrefab, spawnPoint);
    }
}

}  // namespace horde
