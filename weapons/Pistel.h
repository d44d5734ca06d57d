// Pistel: the pistol controller: fixed sights and suppressor, shot by shot from the handgun fire
// button, a 0.1 s empty wait and the slide shown locked back on animation layer 1.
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

// On the two pistol objects. Enabling it raises MobileInputs::handgunSelected. It is the rifle
// controller (Gun) with these differences: the sight and suppressor flags come from the object
// (the menu's choice is not read) and there is no 3x scope; the touch controls call Shoot()
// once per tap of the handgun fire button (ignoring fireRate) unless a reload runs or `auto`
// is set; the per-frame automatic fire works only if the scene sets fireAxis. Shoot() with the
// magazine empty does nothing, so taps in the 0.1 s before the reload starts fire no shot and
// the counter never goes below zero. Empty magazine:
// every such frame starts WaitingForReload (0.1 s, then Reload() and the counter set to 1) and
// SlideBack (2 s, then the slide layer off), and shows the locked slide ("Out Of Ammo Slider"
// true, layer 1 at weight 1). Refill 2.8 s after running dry. No aim sound.
class Pistel : public WeaponController {
public:
    Pistel() : WeaponController(WeaponKind::Handgun, kEmptyWaitSeconds, "Reload Out Of Ammo") {}

    bool auto_ = false;  // `auto` (a C++ keyword): the handgun fire button ignores this pistol
    Template impectEffect{"impectEffect"};
    Template bloodImpectEffect{"bloodImpectEffect"};
    // Set: the effect is played once where the shot hits, with no object of its own.
    std::shared_ptr<const EffectLook> impectLook, bloodImpectLook;
    AudioClipRef supressedShootSound;
    // aimInSound: declared; never played

    // The pistol's own aim statics, apart from the rifle's; nothing else reads them.
    static inline int isAimingInt = 0;
    static inline int scopeSensivityInt = 0;

    using WeaponController::isReloading;  // read by the touch controls
    bool redDot = false;
    Ref<GameObject> redDotOuter{"redDotOuter"};
    Ref<GameObject> redDotInner{"redDotInner"};
    bool Supresser = false;
    Ref<GameObject> supresser{"supresser"};

    void Shoot() override;
    // A tap of the handgun fire button: Shoot(), unless a reload runs or `auto` is set.
    void FireTap() override;

    static constexpr double kEmptyWaitSeconds = 0.1;
    static constexpr double kSlideBackSeconds = 2;
    static constexpr int kSlideLayer = 1;

protected:
    void start() override;
    void update() override;

private:
    Routine SlideBack();

    [[maybe_unused]] bool isInspecting = false;  // declared; never read or written
};

}  // namespace horde
