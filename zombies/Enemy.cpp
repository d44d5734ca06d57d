// Enemy: hits and the death sequence.
#include "zombies/Enemy.h"

#include "base/LevelState.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "zombies/EnemyController.h"

namespace horde {

void Enemy::TakeDamage(float amount) {
    // Health is not clamped and keeps falling after death, so dead_, not health, tells whether the
    // death has already been started.
    health -= amount;
    if (health <= 0 && !dead_) {
        // Set before Die runs, so a death that stops partway is not started again by the next hit
        // and the kill is not counted twice.
        dead_ = true;
        world().guard("Enemy::Die", [this] { Die(); });
    }
}

void Enemy::hashState(StateHasher& h) const {
    h.add(health);
    h.add(dead_);
}

void Enemy::Die() {
    LevelState::temporaryKills += 1;
    LevelState::totalDamage += damageToCountWhenWin;
    // Scheduled ahead of the steps that need other components, so a zombie missing one of them is
    // still removed.
    world().destroy(gameObject(), kRemoveAfterSeconds);
    anim->play("Z_FallingBack", 0, 0);
    need(getComponent<NavAgent>()).stop();
    EnemyController& controller = need(getComponent<EnemyController>());
    // The behaviour loop is not ended here; with this false, its FaceTarget calls return at once.
    controller.rotateTowardsPlayer = false;
    world().destroy(need(getComponent<RigidBody>()));
    world().destroy(need(getComponent<CapsuleCollider>()));
    if (controller.movementAudioSource->isPlaying()) controller.movementAudioSource->stop();
    // A volume left on by an attack cut short would strike from the falling body.
    controller.deactivateAttack();
}

}  // namespace horde
