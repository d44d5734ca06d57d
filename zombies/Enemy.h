// Enemy: a zombie's health; at 0 the kill counts, the zombie falls and is removed 3 s later.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

// On the zombie's root with EnemyController, the NavAgent, the RigidBody and the body's
// CapsuleCollider. The weapons call TakeDamage for every hit.
//
// Death, in this order: 1 kill and 2 damageToCountWhenWin counted in SceneController's level
// figures, 3 removal scheduled 3 s ahead, 4 "Z_FallingBack" played on layer 0, 5 agent stopped,
// 6 turning towards the player cleared, 7 rigid body and capsule removed (from the end of the
// frame shots pass through), 8 running loop stopped, 9 attack volume switched off. A template
// missing a part stops the death at that step; the steps before it stand. The death runs once:
// hits in the frames before the body is gone (a shotgun's pellets, a blast) count no more kills.
class Enemy : public Component {
public:
    float health = 50;
    float damageToCountWhenWin = 0;  // added to SceneController::totalDamage at death
    Ref<Animator> anim{"anim"};      // the model's state machine

    // Takes `amount` from health; at 0 or below (exactly 0 included) the zombie dies. Never
    // throws into the weapon that calls it.
    void TakeDamage(float amount);
    bool dead() const { return dead_; }

    static constexpr float kRemoveAfterSeconds = 3;

protected:
    void hashState(StateHasher& h) const override;

private:
    void Die();
    bool dead_ = false;
};

}  // namespace horde
