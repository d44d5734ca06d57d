// LightSpawner: places a copy of a template where a marker stands, on the input button "Q".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace horde {

class LightSpawner : public Component {
public:
    Template mainCobePrefab;      // what is copied (scene); empty: nothing is made
    Ref<GameObject> transparent;  // where copies appear: its position and rotation (scene)

    // One copy of mainCobePrefab at the position and orientation of `transparent`.
    void SpawnPrefab();

protected:
    // Every frame: one copy in each frame in which the input button "Q" went down.
    void update() override;
};

}  // namespace horde
