// PlayerHealth: the fist blows.
#include "player/PlayerHealth.h"

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/physics/Collider.h"

namespace horde {

// Entering colliders are filtered by tag before anything is subtracted; the count has no floor, so
// an eleventh blow takes it to -10, and the hash covers it.
void PlayerHealth::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag == "EnemyAttackFist") DamagePlayer(kFistBlow);
}

void PlayerHealth::hashState(StateHasher& h) const { h.add(playerHealth); }

void PlayerHealth::DamagePlayer(float damage) { playerHealth -= damage; }

}  // namespace horde
