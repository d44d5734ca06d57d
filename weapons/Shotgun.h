// Shotgun: the shotgun controller: fixed sights, one ray through a random point near the middle
// of the view per shot, the pump sound 0.3 s after each shot, and its own reload state.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleEffect.h"
#include "weapons/WeaponController.h"

namespace horde {

// On the shotgun object. Enabling it raises MobileInputs::shotgunSelected. The rifle
// controller (Gun) with these differences: the sight flags come from the object (the menu's
// sight and suppressor are not read), no suppressor, the muzzle flash plays on every shot, the
// shot ray leaves the view camera's near plane through viewport (x, y) with x and y drawn
// uniformly from [0.4, 0.6] by the world's generator, 0.3 s after each shot the pump sound
// replaces whatever the weapon's source plays (a reload sound included), the reload plays
// "Reload Open", and the "G" button does nothing.
class Shotgun : public WeaponController {
public:
    Shotgun() : WeaponController(WeaponKind::Shotgun, kEmptyWaitSeconds, "Reload Open") {}

    Template impectEffect{"impectEffect"};
    Template bloodImpectEffect{"bloodImpectEffect"};
    // Set: the effect is played once where the shot hits, with no object of its own.
    std::shared_ptr<const EffectLook> impectLook, bloodImpectLook;
    AudioClipRef shotgunfirereload;  // the pump, 0.3 s after each shot
    // aimInSound: declared; never played

    // The shotgun's own aim statics, apart from the rifle's; nothing else reads them.
    static inline int isAimingInt = 0;
    static inline int scopeSensivityInt = 0;

    bool redDot = false;
    Ref<GameObject> redDotOuter{"redDotOuter"};
    Ref<GameObject> redDotInner{"redDotInner"};
    bool threeXScope = false;
    Ref<GameObject> threeXScopeOuter{"threeXScopeOuter"};
    Ref<GameObject> threeXScopeInner{"threeXScopeInner"};

    void Shoot() override;

    static constexpr double kEmptyWaitSeconds = 1;
    static constexpr double kPumpDelaySeconds = 0.3;
    static constexpr float kSpreadMin = 0.4f;  // viewport, both axes
    static constexpr float kSpreadMax = 0.6f;

protected:
    void start() override;
    void update() override;

private:
    Routine shotgunfiredelaysound();

    [[maybe_unused]] bool isInspecting = false;  // declared; never read or written
};

}  // namespace horde
