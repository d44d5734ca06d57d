// UnlockLevelTenInDust: opens or closes the Jungle and City map buttons by the saved flag.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace horde {

// Each time it is enabled: a saved "unlockleveltenindust" of exactly 1 makes both map buttons
// interactable and hides both lock pictures; any other value (absent: 0) makes them not
// interactable and shows the pictures. The scene sets the four Refs.
class UnlockLevelTenInDust : public Component {
public:
    Ref<Button> jungleButton{"jungleButton"};
    Ref<Button> cityButton{"cityButton"};
    Ref<GameObject> jungleImage{"jungleImage"};  // lock picture over the Jungle map button
    Ref<GameObject> cityImage{"cityImage"};      // lock picture over the City map button

protected:
    void onEnable() override;

private:
    int value = 0;  // the flag as read at the last enabling
};

}  // namespace horde
