// Attachments: the main menu's sight and suppressor panel, writing the cross-scene choice.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// Every showing of the panel starts from iron sight without suppressor (marks, isSupressor,
// DataHandler::scopeInt = 1, supressorInt = 0). The four operations are the buttons' click
// handlers: the sight buttons move the sight mark and set scopeInt (1, 2, 3) and leave the
// suppressor alone; Supressor() toggles its mark, isSupressor and supressorInt (1 / 0).
class Attachments : public Component {
public:
    Ref<GameObject> ironSightSelectedImage{"ironSightSelectedImage"};
    Ref<GameObject> redDotSelectedImage{"redDotSelectedImage"};
    Ref<GameObject> threeXSelectedImage{"threeXSelectedImage"};
    Ref<GameObject> suppressorSelectedImage{"suppressorSelectedImage"};
    bool isSupressor = false;

    void IronSight();
    void RedDot();
    void ThreeX();
    void Supressor();

protected:
    void onEnable() override;
};

}  // namespace horde
