// LightSpawner: places a copy of a template where a marker stands, on the input button "Q".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace horde {

class LightSpawner : public Component {
public:
    // What is copied (scene); empty: nothing is made
    Template mainCobePrefab{"mainCobePrefab"};
    // Where copies appear: its position and rotation (scene)
    Ref<GameObject> transparent{"transparent"};

    // One copy of mainCobePrefab at the position and orientation of `transparent`.
    void SpawnPrefab();

protected:
    // Every frame: one copy in each frame in which the input button "Q" went down.
    void update() override;
};

}  // namespace horde
