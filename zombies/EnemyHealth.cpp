// EnemyHealth: the burst and the delayed removal.
#include "zombies/EnemyHealth.h"

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace horde {

void EnemyHealth::DeductHealth(float deductHealth) {
    enemyHealth -= deductHealth;
    if (enemyHealth <= 0) world().guard("EnemyHealth::EnemyDead", [this] { EnemyDead(); });
}

void EnemyHealth::hashState(StateHasher& h) const { h.add(enemyHealth); }

void EnemyHealth::EnemyDead() {
    // After the first burst the mesh is gone, so a later blow stops here: one explosion only.
    world().destroy(need(getComponent<MeshRenderer>()));
    explosion->setActive(true);
    startRoutine(dead(), "dead");
}

Routine EnemyHealth::dead() {
    co_await WaitSeconds{kRemoveAfterSeconds};
    world().destroy(gameObject());
}

}  // namespace horde
