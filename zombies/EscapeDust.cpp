// EscapeDust: the looping countdown.
#include "zombies/EscapeDust.h"

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"

namespace horde {

// Repeats a countdown; update() writes the label before the refill, so a round's last frame shows
// the spent value.
void EscapeDust::start() { currentTime = startingTime; }

void EscapeDust::hashState(StateHasher& h) const { h.add(currentTime); }

void EscapeDust::update() {
    currentTime -= world().time().deltaTime();
    timerText->text = patternZero(currentTime);
    if (currentTime <= 0) RestTime();
}

// Overshoot is dropped: -0.02 becomes 12, not 11.98.
void EscapeDust::RestTime() { currentTime = kRoundLength; }

}  // namespace horde
