// Welcome: the welcome panel, shown until the player first dismisses it.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

class Welcome : public Component {
public:
    Ref<GameObject> welcomePanel{"welcomePanel"};  // set by the scene

    // The panel's continue button: saves "welcome" = 1, hides the panel, and saves the first
    // look sensitivity "SensitivityValue" = 2 (the levels use it until a slider moves).
    void Continue();

protected:
    // Before the first frame: a saved "welcome" of 1 hides the panel; otherwise it stays as
    // the scene shows it.
    void start() override;

private:
    int32_t value = 0;  // saved "welcome" as last read
};

}  // namespace horde
