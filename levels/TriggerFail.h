// A failure volume: whatever enters its trigger ends the level in a loss.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

// Sits on an object with a trigger collider. Any collider entering it (the player, a zombie,
// anything with a collider) calls Die of the level controller; what entered is not examined.
class TriggerFail : public Component {
public:
    Ref<SceneController> sceneController{"sceneController"};

protected:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace horde
