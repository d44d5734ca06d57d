// WavesSystem: a timed wave; survive its countdown and the next wave comes on.
#pragma once

#include "zombies/SurvivalCountdown.h"

namespace horde {

// The lead-in and survival countdowns of SurvivalCountdown; once survived it only switches
// `nextArea` on and removes its own object: no message, no sound (gateOpenSound is unused).
class WavesSystem : public SurvivalCountdown {
protected:
    void survived() override;
};

}  // namespace horde
