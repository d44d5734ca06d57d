// Attachments: the main menu's sight and suppressor panel, writing the cross-scene choice.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// Each showing of the panel starts from the last choice made for the chosen rifle
// (DataHandler::selectedGun), read from its saved keys (base/SavedKeys.h: "agramSight",
// "agramSuppressor" ...): the marks, isSupressor, DataHandler::scopeInt and supressorInt. A rifle
// never fitted, a stored value the game cannot use, or a gun that is not rifle-class starts from
// iron sight without suppressor (scopeInt 1, supressorInt 0). The four operations are the
// buttons' click handlers: the sight buttons move the sight mark and set scopeInt (1, 2, 3) and
// leave the suppressor alone; Supressor() toggles its mark, isSupressor and supressorInt (1 / 0).
// Each writes the rifle's choice to its keys at once (nothing for a gun that is not rifle-class).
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

private:
    void remember();
};

}  // namespace horde
