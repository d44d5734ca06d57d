// The lead-in and survival countdowns of areas and waves.
#include "zombies/SurvivalCountdown.h"

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"

namespace horde {

// Runs two countdowns on one timer: update() drains currentTime, and areaThis decides whether
// reaching zero leads to leadInEnded() or to the subclass's survived().
void SurvivalCountdown::start() {
    currentTime = startingTime;
    startRoutine(DisableInformerText(), "DisableInformerText");
}

void SurvivalCountdown::hashState(StateHasher& h) const {
    h.add(currentTime);
    h.add(areaThis);
}

void SurvivalCountdown::update() {
    currentTime -= world().time().deltaTime();
    // Written before the test, so the label also shows the value that ends a countdown.
    timerText->text = patternZero(currentTime);
    if (currentTime > 0) return;
    if (!areaThis)
        leadInEnded();
    else
        survived();
}

void SurvivalCountdown::leadInEnded() {
    informerText->text = kWarning;
    startRoutine(DisableInformerText(), "DisableInformerText");
    soundsAudioSource->clip = zombiesFallSound;
    soundsAudioSource->play();
    // Phase and time change together, ahead of the spawners, so a missing spawner cannot bring the
    // lead-in's ending back next frame.
    areaThis = true;
    currentTime = surviveTime;
    if (Spawner1) spawner1->setActive(true);
    if (Spawner2) spawner2->setActive(true);
    if (Spawner3) spawner3->setActive(true);
    if (Spawner4) spawner4->setActive(true);
}

Routine SurvivalCountdown::DisableInformerText() {
    co_await WaitSeconds{kMessageSeconds};
    informerText->text.clear();
}

}  // namespace horde
