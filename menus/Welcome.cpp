// The welcome panel.
#include "menus/Welcome.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

namespace {
constexpr float kFirstSensitivity = 2;  // look sensitivity saved when the panel is dismissed
}

void Welcome::start() {
    value = keys::read(world().store(), keys::welcome);
    if (value == 1) welcomePanel->setActive(false);
}

void Welcome::Continue() {
    Store& store = world().store();
    keys::write(store, keys::welcome, 1);
    welcomePanel->setActive(false);
    keys::write(store, keys::SensitivityValue, kFirstSensitivity);
}

}  // namespace horde
