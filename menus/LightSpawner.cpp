// The key-press spawner.
#include "menus/LightSpawner.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace horde {

void LightSpawner::update() {
    if (world().service<Input>().getButtonDown("Q")) SpawnPrefab();
}

void LightSpawner::SpawnPrefab() {
    // The marker is read anew on each call, so a copy appears where it stands now, not where it
    // stood at load.
    GameObject& at = *transparent;
    world().instantiate(mainCobePrefab, at.position(), at.rotation());
}

}  // namespace horde
