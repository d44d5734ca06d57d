// EnemyHealth: health of an object that bursts into its explosion and vanishes when it runs out.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace horde {

// DeductHealth takes health; at 0 or below the object's own mesh is removed (its children stay
// visible), `explosion` is shown, and the object is removed 1 s of game time later. Counts no
// kill. Whatever the scene wires to it calls DeductHealth; a missing mesh or explosion stops the
// burst at that step without disturbing the caller.
class EnemyHealth : public Component {
public:
    float enemyHealth = 100;
    Ref<GameObject> explosion{"explosion"};  // hidden in the scene until the health runs out

    void DeductHealth(float deductHealth);

    static constexpr double kRemoveAfterSeconds = 1;

protected:
    void hashState(StateHasher& h) const override;

private:
    void EnemyDead();
    Routine dead();
};

}  // namespace horde
