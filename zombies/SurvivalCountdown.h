// The countdown shared by the timed survival areas (EscapeAreaOne) and timed waves (WavesSystem).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace horde {

// Two countdowns on scaled game time, shown every frame in `timerText` rounded to whole seconds:
//   lead-in  (startingTime)  at its end: the warning (cleared 3 s later), zombiesFallSound, and
//                            the spawner objects whose flag is set switched on, 1 to 4;
//   survival (surviveTime)   at its end: survived(), the subclass's ending, which removes the
//                            object (the timer label keeps its last number).
// The survival countdown starts at exactly surviveTime (the lead-in's overshoot is dropped).
// Nothing is tested: a missing reference ends the frame's step where it is needed, so a
// missing `timerText` keeps the area from ever acting, and a missing sound source (or gate, or
// next area) repeats the same ending every frame. A missing spawner leaves the later spawners
// off while the survival countdown runs on. A spawner already on is left running as it is.
class SurvivalCountdown : public Component {
public:
    float startingTime = 0;  // s, the lead-in
    float surviveTime = 0;   // s, the survival countdown
    Ref<Text> timerText{"timerText"};
    Ref<Text> informerText{"informerText"};
    Ref<GameObject> nextArea{"nextArea"};  // switched on once survived
    bool Spawner1 = false;
    Ref<GameObject> spawner1{"spawner1"};  // switched off in the scene until the lead-in ends
    bool Spawner2 = false;
    Ref<GameObject> spawner2{"spawner2"};
    bool Spawner3 = false;
    Ref<GameObject> spawner3{"spawner3"};
    bool Spawner4 = false;
    Ref<GameObject> spawner4{"spawner4"};
    Ref<AudioSource> soundsAudioSource{"soundsAudioSource"};
    AudioClipRef gateOpenSound;
    AudioClipRef zombiesFallSound;

    static constexpr const char* kWarning = "Get Ready for the incoming Zombies!";
    static constexpr double kMessageSeconds = 3;

    float remaining() const { return currentTime; }
    bool surviving() const { return areaThis; }

protected:
    void start() override;
    void update() override;
    void hashState(StateHasher& h) const override;
    virtual void survived() = 0;
    Routine DisableInformerText();

private:
    void leadInEnded();

    float currentTime = 0;  // s left in the running countdown
    bool areaThis = false;  // false in the lead-in, true in the survival countdown
};

}  // namespace horde
