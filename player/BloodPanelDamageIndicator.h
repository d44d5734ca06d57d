// BloodPanelDamageIndicator: hides the blood panel 0.4 s after it was shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace horde {

// Sits on the blood panel. Each time the panel's object becomes active it starts HideBlood,
// which hides `image` 0.4 s of game time later. A blow while the panel is up does not
// re-enable it, so it does not prolong the flash. `image` must be the panel itself for the
// flash to come back on the next blow.
class BloodPanelDamageIndicator : public Component {
public:
    Ref<GameObject> image{"image"};

    static constexpr double kFlashSeconds = 0.4;

protected:
    void onEnable() override;

private:
    Routine HideBlood();
};

}  // namespace horde
