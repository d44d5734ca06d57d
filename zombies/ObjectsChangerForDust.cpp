// ObjectsChangerForDust: the area choice of a Dust level.
#include "zombies/ObjectsChangerForDust.h"

#include "base/LevelState.h"

namespace horde {

// Maps the level's area number to an area and its weapon point, then applies both.
void ObjectsChangerForDust::start() {
    areaNumber = LevelState::dustAreaNumber;
    // Only the chosen pair is dereferenced, so the other areas' references may stay empty.
    const Ref<GameObject>* area = nullptr;
    const Ref<GameObject>* point = nullptr;
    switch (areaNumber) {
        case 1:
            area = &Area1, point = &weaponPoint1;
            break;
        case 2:
            area = &Area2, point = &weaponPoint2;
            break;
        case 3:
            area = &Area3, point = &weaponPoint3;
            break;
        // Leaves before the dereferences below, where both pointers would still be null.
        default:
            return;
    }
    (*area)->setActive(true);
    GameObject& at = **point;
    Weapons->setPositionAndRotation(at.position(), at.rotation());
}

}  // namespace horde
