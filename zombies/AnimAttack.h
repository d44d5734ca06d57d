// AnimAttack: relays the attack animation's events from the zombie model to its EnemyController.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "zombies/EnemyController.h"

namespace horde {

// Sits on the animated model, where the Animator's events land; the template binds the events
// "activateAttack" and "deactivateAttack" of the attack state to these two operations.
class AnimAttack : public Component {
public:
    Ref<EnemyController> enemyController{"enemyController"};

    void activateAttack() { enemyController->activateAttack(); }
    void deactivateAttack() { enemyController->deactivateAttack(); }
};

}  // namespace horde
