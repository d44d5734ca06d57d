// SensitivityMainMenu: the main menu's look sensitivity slider, kept in "SensitivityValue".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

namespace horde {

// Each showing sets the slider to the saved value (absent: 0, clamped into its range) without
// calling its change handler; SetSensitivity (the change handler) saves the slider's value.
// The level reads the key when its scene starts, so a change here counts from the next level.
class SensitivityMainMenu : public Component {
public:
    Ref<Slider> slider{"slider"};

    void SetSensitivity();

protected:
    void onEnable() override;
};

}  // namespace horde
