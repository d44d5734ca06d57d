// EscapeAreaOne: a timed survival area; survive the countdown and its gate opens.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "zombies/SurvivalCountdown.h"

namespace horde {

// The lead-in and survival countdowns of SurvivalCountdown; once survived: "Great! Gate
// Opened" (left on the label), gateOpenSound, `gate` hidden, `nextArea` switched on, and the
// area's own object removed at the end of the frame. The gate opens on time alone: zombies
// still about do not hold it, and the area leaves its spawners running.
class EscapeAreaOne : public SurvivalCountdown {
public:
    Ref<GameObject> gate{"gate"};

    static constexpr const char* kGateOpened = "Great! Gate Opened";

protected:
    void survived() override;
};

}  // namespace horde
