// Gun: the rifle-class weapon controller (magazine, instant-hit fire, three sights, reloads)
// and its process-wide aim statics, read by the player body.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleEffect.h"
#include "weapons/WeaponController.h"

namespace horde {

// On each of the eight rifle-class weapon objects. Enabling it raises
// MobileInputs::assultSelected (and lowers the other three kind flags). Set-up fills the
// magazine and fits the sight of DataHandler::scopeInt (1 iron, 2 red dot, 3 3x scope) and the
// suppressor of DataHandler::supressorInt; a flag the scene already set stays set.
//
// Every frame, in this order:
//  1. empty magazine (currentAmmo <= 0): a new WaitingForReload (1 s, then Reload() and the
//     counter set to 1) and nothing else this frame, so the aim view is frozen;
//  2. the statics below from the aim state of the previous frame (they lag the view by one
//     frame);
//  3. with fireAxis held and no reload: every shot due by the clock, 1 / fireRate s apart
//     (several in a frame longer than that), so the rate holds at any frame rate;
//  4. the aim table per fitted sight (iron, red dot, 3x), aimed when aimAxis is set and no
//     reload runs; re-applied every frame;
//  5. the "G" button going down plays aimInSound unless a reload runs.
// Reload() (ignored while one runs) plays "Reload Out Of Ammo" and refills 2.7 s later, so a
// magazine fired dry refills 3.7 s after the frame it ran out. Putting the rifle away (its
// object hidden or destroyed) and setting up a level clear the aim statics, so no other gun
// and no later level walks or looks at the aiming pace. The scene references are not tested: a
// missing one stops the operation at the step that needs it.
class Gun : public WeaponController {
public:
    Gun() : WeaponController(WeaponKind::Assult, kEmptyWaitSeconds, "Reload Out Of Ammo") {}

    Template impectEffect{"impectEffect"};            // left on scenery
    Template bloodImpectEffect{"bloodImpectEffect"};  // left on a zombie
    // Set: the effect is played once where the shot hits, with no object of its own.
    std::shared_ptr<const EffectLook> impectLook, bloodImpectLook;
    AudioClipRef supressedShootSound;

    static inline int isAimingInt = 0;        // 1 while the rifle aims, else 0 (walking speed)
    static inline int scopeSensivityInt = 0;  // 0 not aiming, 1 iron sight or red dot, 2 3x scope
    // Both statics to "not aiming": when the rifle is put away and when a level is set up.
    static void clearAimStatics();

    bool redDot = false;
    Ref<GameObject> redDotOuter{"redDotOuter"};
    Ref<GameObject> redDotInner{"redDotInner"};  // reticle, shown only while aimed
    bool threeXScope = false;
    Ref<GameObject> threeXScopeOuter{"threeXScopeOuter"};
    Ref<GameObject> threeXScopeInner{"threeXScopeInner"};  // scope overlay, shown only while aimed
    bool Supresser = false;
    Ref<GameObject> supresser{"supresser"};

    void Shoot() override;

    static constexpr double kEmptyWaitSeconds = 1;

protected:
    void onDisable() override;
    void start() override;
    void update() override;

private:
    void applyAim(bool aimed);
};

}  // namespace horde
