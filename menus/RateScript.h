// RateScript: the rating prompt, which thanks the player once they have pressed its button.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// Opening the store page is Social::RateUs, bound to the same button by the scene; SetRate
// opens nothing and RateUs does not touch "Rate".
class RateScript : public Component {
public:
    Ref<GameObject> ratePanelThanks{"ratePanelThanks"};  // the thank-you panel (scene)

    // Saves "Rate" = 1 and shows the thank-you panel.
    void SetRate();

protected:
    // Each enabling: a saved "Rate" of 1 shows the thank-you panel. Never hides it.
    void onEnable() override;

private:
    int32_t value = 0;  // saved "Rate" as last read
};

}  // namespace horde
