// ObjectsChangerForDust: switches on the Dust map's area for this level and brings the weapons
// there.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// At set-up, by SceneController::dustAreaNumber: area 1, 2 or 3 is switched on and `Weapons`
// takes the position and rotation of that area's weapon point. Any other number (0 before a
// Dust level was configured in this process) changes nothing. A missing reference stops the
// set-up where it is needed: the area may be on with the weapons left where they were.
class ObjectsChangerForDust : public Component {
public:
    // Switched off in the scene until chosen
    Ref<GameObject> Area1{"Area1"}, Area2{"Area2"}, Area3{"Area3"};
    Ref<GameObject> Weapons{"Weapons"};
    Ref<GameObject> weaponPoint1{"weaponPoint1"}, weaponPoint2{"weaponPoint2"},
        weaponPoint3{"weaponPoint3"};
    int areaNumber = 0;  // the level's area number, copied at set-up

protected:
    void start() override;
};

}  // namespace horde
