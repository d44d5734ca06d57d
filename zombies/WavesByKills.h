// WavesByKills: the settings of a kill-driven wave; it only shows its start number.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace horde {

// At set-up `timerText` shows `startTime` as a whole number. The spawner, kill and next-wave
// fields are kept for the scene and read by nothing: kill waves have no behaviour yet.
class WavesByKills : public Component {
public:
    Ref<GameObject> spawner1{"spawner1"};
    bool spawnArea1 = false;
    Ref<GameObject> spawner2{"spawner2"};
    bool spawnArea2 = false;
    Ref<GameObject> spawner3{"spawner3"};
    bool spawnArea3 = false;
    Ref<GameObject> spawner4{"spawner4"};
    bool spawnArea4 = false;
    Ref<Text> timerText{"timerText"};
    Ref<Text> informerText{"informerText"};
    int startTime = 0;
    int killsForThisWave = 0;
    Ref<GameObject> nextWave{"nextWave"};

protected:
    void start() override;
};

}  // namespace horde
