// SensitivityMainMenu: reading and saving the look sensitivity.
#include "player/SensitivityMainMenu.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

void SensitivityMainMenu::onEnable() {
    slider->setValueWithoutNotify(keys::read(world().store(), keys::SensitivityValue));
}

void SensitivityMainMenu::SetSensitivity() {
    keys::write(world().store(), keys::SensitivityValue, slider->value());
}

}  // namespace horde
