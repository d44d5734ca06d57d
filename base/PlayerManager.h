// PlayerManager: the process-wide handle on the player's body that the zombies chase.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// `instance` is the manager created last (its creation call sets it). It reads as empty once
// that manager's scene is gone, so a zombie never chases a body of an unloaded scene.
class PlayerManager : public Component {
public:
    static inline Ref<PlayerManager> instance{"PlayerManager::instance"};
    Ref<GameObject> player{"player"};  // the body whose position the zombies chase

protected:
    void awake() override;
};

}  // namespace horde
