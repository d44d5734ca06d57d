// EscapeAreaOne: the gate opening.
#include "zombies/EscapeAreaOne.h"

#include "platform/core/World.h"

namespace horde {

// Opens the gate once the base's update() finds the survival time used up; the closing destroy()
// keeps that from repeating.
void EscapeAreaOne::survived() {
    informerText->text = kGateOpened;
    soundsAudioSource->clip = gateOpenSound;
    soundsAudioSource->play();
    gate->setActive(false);
    nextArea->setActive(true);
    world().destroy(gameObject());
}

}  // namespace horde
