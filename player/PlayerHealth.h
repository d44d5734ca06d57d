// PlayerHealth: a plain blow counter for strikes tagged "EnemyAttackFist".
#pragma once

#include "platform/core/Component.h"

namespace horde {

class Collider;

// Each collider tagged "EnemyAttackFist" that enters its object's volume takes 10 from
// `playerHealth`. No display, no death: nothing reads the value.
class PlayerHealth : public Component {
public:
    float playerHealth = 100;
    float myHealth = 0;  // carried for the scene; nothing reads or writes it

    static constexpr float kFistBlow = 10;

protected:
    void onTriggerEnter(Collider& other) override;
    void hashState(StateHasher& h) const override;

private:
    void DamagePlayer(float damage);
};

}  // namespace horde
