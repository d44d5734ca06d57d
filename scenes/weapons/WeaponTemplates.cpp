// The weapon templates and the twelve weapon objects.
#include "scenes/weapons/WeaponTemplates.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/SoundClips.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/weapons/EffectStyles.h"
#include "scenes/weapons/GunModels.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/weapons/WeaponAnimators.h"
#include "weapons/DestroyExplosionParticle.h"
#include "weapons/Gun.h"
#include "weapons/HomingMissle.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"
#include "weapons/WeaponSway.h"

namespace horde::scenes {

namespace {

// Builds the guns in hand and the objects they spawn. buildWeapons() hangs a second camera and a
// holder under the view camera, then makes one inactive object per row of the gun table, dresses
// it with its model and lets controller() add and wire the animator, sounds, flash and sights. The
// templates hold only a recipe: each run makes a new missile, blast or impact in the world it is
// given. Impact and blood looks are built once and shared by all guns. Layers and camera masks
// come last, when the whole tree exists.
ParticleEffect& effect(World& w, std::string name, GameObject* parent, const char* look, Color c,
                       float duration, bool loop) {
    GameObject& o = w.createObject(std::move(name), parent);
    auto& p = o.addComponent<ParticleEffect>();
    p.look = look;
    p.color = c;
    p.duration = duration;
    p.loop = loop;
    // A looping effect starts by itself, while a one-shot such as the muzzle flash stays still
    // until something plays it. The explosion is a one-shot that must start at once, so its
    // template sets this again.
    p.playOnAwake = loop;
    return p;
}

// A piece of the gun model (its sight, suppressor, rocket) at the weapon's origin, posed with the
// gun by the weapon's Animator; without the asset, a box of `size` at `at`.
GameObject& piece(World& w, std::string name, GameObject& parent, const tuning::GunTuning& t,
                  const AnimatorController& sm, const char* part, Vec3 at, Vec3 size, Color c,
                  bool shown = true) {
    GameObject& o = w.createObject(std::move(name), &parent);
    dressGunFigure(o.addComponent<MeshRenderer>(), t, sm, part, size, at, c);
    // A hidden piece is still built and dressed, so the controller holds a valid reference to it
    // and showing it later only takes switching the object on.
    o.setActive(shown);
    return o;
}

// The parts every controller has, wired the same way.
template <class W>
W& controller(World& w, GameObject& o, const tuning::GunTuning& t, AnimatorControllerRef sm,
              Camera& view, Camera& gunCam, const WeaponHud& hud) {
    // sm is moved from here and must not be read again below; the piece() calls get the state
    // machine back from the Animator.
    auto& anim = o.addComponent<Animator>(std::move(sm));
    auto& src = o.addComponent<AudioSource>();
    ParticleEffect& flash = effect(w, o.name + "MuzzleFlash", &o, "muzzle", {1, 0.8f, 0.3f, 1},
                                   tuning::kMuzzleFlashSeconds, false);
    // The muzzle and the ejection port of the gun models as carried (the flash and the cases
    // stay there while a clip moves the gun).
    flash.size = 0.035f;  // half a metre from the eye, not at the old slab's 1.2 m
    const bool pistol = t.kind == tuning::GunKind::Pistol;
    const bool launcher = t.kind == tuning::GunKind::Launcher;
    flash.gameObject().setLocalPosition(pistol     ? Vec3{-0.15f, 0.19f, 0.22f}
                                        : launcher ? Vec3{-0.06f, 0.16f, 0.45f}
                                                   : Vec3{-0.1f, 0.15f, 0.58f});
    flash.style = muzzleFlashStyle(t.kind);
    W& c = o.addComponent<W>();
    // W decides at compile time which of these blocks exist: a controller without the named member
    // skips the block and still compiles. Renaming such a member in a controller class therefore
    // drops its wiring without any error.
    if constexpr (requires { c.shellEject; }) {
        // One brass case a shot, thrown out of the port to the right.
        ParticleEffect& shells = effect(w, o.name + "Shells", &o, "shells", {0.78f, 0.58f, 0.2f, 1},
                                        tuning::kShellEjectSeconds, false);
        // Dividing by the burst's length keeps the count per burst fixed: 0.9 / 0.45 is 2 a
        // second, which over 0.45 s comes to 0.9 of a case, whatever the constant is changed to.
        shells.rate = 0.9f / tuning::kShellEjectSeconds;
        shells.size = 0.012f;
        shells.startLifetime = tuning::kShellEjectSeconds;
        shells.gameObject().setLocalPosition(pistol ? Vec3{-0.14f, 0.2f, 0.04f}
                                                    : Vec3{-0.08f, 0.155f, 0.11f});
        // Out to the right and a little up.
        shells.gameObject().setLocalRotation(Quat::euler(-30, 80, 0));
        shells.style = shellCaseStyle();
        c.shellEject = shells;
    }
    c.anim = anim;
    c.fireRate = t.fireRate;
    c.maxAmmo = t.maxAmmo;
    c.crossHair = hud.crossHair;
    c.muzzleFlash = flash;
    c.gunCam = gunCam;
    c.fpsCam = view;
    c.mainAudioSource = src;
    c.shootSound = t.kind == tuning::GunKind::Launcher ? sounds::rocketLaunch() : sounds::shot(t);
    c.reloadSoundOutOfAmmo = sounds::reload();
    c.aimInSound = sounds::aimIn();
    // The pieces take their clips from the very state machine that poses the gun, so each of its
    // states has a clip of the same name on every piece.
    const AnimatorController& looks = *anim.controller();
    c.ironSoghtOuter = piece(w, o.name + "IronSight", o, t, looks, kIronSightPiece,
                             {0, 0.12f, 0.1f}, {0.02f, 0.04f, 0.02f}, {0.1f, 0.1f, 0.1f, 1}, false);
    // The piece above starts hidden for every gun; this flag from the table is what tells the
    // controller that the sight is fitted. For rifles the table has it false, as they take the
    // menu's choice.
    c.ironSight = t.ironSight;
    if constexpr (requires { c.impectEffect; }) {
        c.damage = t.damage;
        c.range = t.range;
        c.impectForce = t.impectForce;
        // The template and the look further down come from the same shared EffectLook, so a hit
        // shows the same effect whichever of the two the controller uses.
        c.impectEffect = impactEffectTemplate();
        c.bloodImpectEffect = bloodEffectTemplate();
        c.impectLook = impactEffectLook();
        c.bloodImpectLook = bloodEffectLook();
    }
    if constexpr (requires { c.redDotOuter; }) {
        c.redDotOuter = piece(w, o.name + "RedDot", o, t, looks, kRedDotPiece, {0, 0.13f, 0.05f},
                              {0.05f, 0.05f, 0.08f}, {0.15f, 0.15f, 0.15f, 1}, false);
        // The outer part is this gun's own piece, but the inner one is a single HUD element that
        // all guns share.
        c.redDotInner = hud.redDotReticle;
        c.redDot = t.redDot;
    }
    if constexpr (requires { c.threeXScopeOuter; }) {
        c.threeXScopeOuter = piece(w, o.name + "Scope", o, t, looks, kScopePiece, {0, 0.14f, 0.05f},
                                   {0.06f, 0.06f, 0.25f}, {0.12f, 0.12f, 0.12f, 1}, false);
        c.threeXScopeInner = hud.scopeOverlay;
        c.threeXScope = t.threeXScope;
    }
    if constexpr (requires { c.supresser; }) {
        c.supresser =
            piece(w, o.name + "Supresser", o, t, looks, kSuppressorPiece, {0, 0.05f, 0.75f},
                  {0.05f, 0.05f, 0.2f}, {0.05f, 0.05f, 0.05f, 1}, false);
        c.supressedShootSound = sounds::suppressedShot(t);
        // Two members that differ only in case: supresser is the piece on the barrel, Supresser
        // the flag that it is fitted. In the table only pistel2 has it set.
        c.Supresser = t.supresser;
    }
    if constexpr (requires { c.shotgunfirereload; }) c.shotgunfirereload = sounds::shotgunPump();
    return c;
}

}  // namespace

Template explosionEffectTemplate() {
    return {"Explosion", [](World& w) -> GameObject& {
                ParticleEffect& p = effect(w, "Explosion", nullptr, "explosion",
                                           {1, 0.55f, 0.1f, 1}, tuning::kExplosionSeconds, false);
                // Overrides the false that effect() set for a one-shot, so the blast plays as soon
                // as the object wakes.
                p.playOnAwake = true;
                p.size = 0.6f;
                p.rate = 400;
                p.style = explosionStyle();
                p.gameObject().addComponent<DestroyExplosionParticle>();
                return p.gameObject();
            }};
}

const std::shared_ptr<const EffectLook>& impactEffectLook() {
    // Built on the first call and constant from then on. Callers copy the pointer, not the look,
    // so a hit does not build the styles again.
    static const std::shared_ptr<const EffectLook> look = [] {
        EffectLook l;
        l.look = "sparks";
        l.color = {0.8f, 0.8f, 0.7f, 1};
        l.duration = 0.2f;
        // The default for a hit; the table on the next line holds the looks for particular
        // surfaces.
        l.style = impactStyle();
        l.surfaceStyles = impactStylesBySurface();
        return std::make_shared<const EffectLook>(std::move(l));
    }();
    return look;
}
const std::shared_ptr<const EffectLook>& bloodEffectLook() {
    static const std::shared_ptr<const EffectLook> look = [] {
        EffectLook l;
        l.look = "blood";
        l.color = {0.6f, 0, 0, 1};
        l.duration = 0.25f;
        l.style = bloodStyle();
        return std::make_shared<const EffectLook>(std::move(l));
    }();
    return look;
}

// An effect object playing `look` from when it wakes.
static Template lookTemplate(const char* name, const std::shared_ptr<const EffectLook>& look) {
    // The lambda keeps its own copy of the shared pointer, so the look lives as long as the
    // template does. The name is copied only as a pointer and has to outlive the template, as the
    // string literals passed below do.
    return {name, [name, look](World& w) -> GameObject& {
                GameObject& o = w.createObject(name);
                auto& p = o.addComponent<ParticleEffect>();
                p.setLook(*look);
                p.playOnAwake = true;
                return o;
            }};
}
Template impactEffectTemplate() { return lookTemplate("BulletImpact", impactEffectLook()); }
Template bloodEffectTemplate() { return lookTemplate("BloodImpact", bloodEffectLook()); }

Template missileTemplate() {
    return {
        "Missile", [](World& w) -> GameObject& {
            // These layer rules are set again with each missile. The values are the same every
            // time, so repeating them changes nothing, and a world needs no other setup before its
            // first missile. They come before the collider is added.
            w.service<Physics>().setLayerName(tuning::kMissileLayer, "Missile");
            w.service<Physics>().setLayerCollision(tuning::kMissileLayer, tuning::kPlayerLayer,
                                                   false);
            w.service<Physics>().setLayerCollision(tuning::kMissileLayer, tuning::kMissileLayer,
                                                   false);
            GameObject& o = w.createObject("Missile");
            o.layer = tuning::kMissileLayer;
            auto& body = o.addComponent<RigidBody>();
            body.setMass(tuning::kMissileMass);
            body.setUseGravity(false);
            body.setDrag(0);
            o.addComponent<BoxCollider>(Vec3{0.12f, 0.12f, 0.5f});
            auto& mesh = o.addComponent<MeshRenderer>();
            mesh.shape = MeshRenderer::Shape::Cylinder;
            mesh.size = {0.12f, 0.5f, 0.12f};
            mesh.color = {0.3f, 0.35f, 0.3f, 1};
            ParticleEffect& flame = effect(w, "Flame", &o, "flame", {1, 0.6f, 0.1f, 1}, 1, true);
            ParticleEffect& smoke =
                effect(w, "Smoke", &o, "smoke", {0.6f, 0.6f, 0.6f, 0.7f}, 1, true);
            flame.style = rocketFlameStyle();
            smoke.style = rocketSmokeStyle();
            // Behind the tail: the collider is 0.5 m long and centred, so it ends at -0.25, with
            // the flame 5 cm and the smoke 10 cm further back.
            flame.gameObject().setLocalPosition({0, 0, -0.3f});
            smoke.gameObject().setLocalPosition({0, 0, -0.35f});
            auto& m = o.addComponent<HomingMissle>();
            m.constantForceSpeed = tuning::kMissilePush;
            m.flameParticles = flame;
            m.smokeParticles = smoke;
            // Index 11 is gun 12, the launcher, with 300. The index is fixed, so the launcher has
            // to stay the last of the twelve rows.
            m.damage = tuning::kGuns[11].damage;
            m.explosionEffect = explosionEffectTemplate();
            m.force = tuning::kExplosionForce;
            return o;
        }};
}

Weapons buildWeapons(World& w, Camera& viewCamera, const WeaponHud& hud) {
    using tuning::GunKind;
    Weapons out;
    // As a child of the view camera it shares that camera's position and direction, so the guns'
    // picture lines up with the world's.
    GameObject& gunCamObject = w.createObject("GunCamera", &viewCamera.gameObject());
    auto& gunCam = gunCamObject.addComponent<Camera>();
    gunCam.fieldOfView = tuning::kWeaponFieldOfView;
    gunCam.depth = 1;
    // Keeps the colours already drawn and clears only the depth, so a wall right in front of the
    // player does not cut into the gun.
    gunCam.clearDepthOnly = true;
    gunCam.nearClipPlane = 0.05f;
    // The caller's camera is changed too: its field of view here and its culling mask further
    // down.
    viewCamera.fieldOfView = tuning::kViewFieldOfView;
    out.gunCamera = gunCamObject;

    GameObject& holder = w.createObject("Weapons", &viewCamera.gameObject());
    out.holder = holder;
    for (const tuning::GunTuning& t : tuning::kGuns) {
        GameObject& o = w.createObject(t.name, &holder);
        o.setLocalPosition({tuning::kWeaponHipX, tuning::kWeaponHipY, tuning::kWeaponHipZ});
        o.setActive(false);
        // The state machine is shared by all guns of a kind, while each gun gets its own Animator
        // in controller(). The model below and that Animator must be given the same one, or states
        // would lack their clips.
        const AnimatorControllerRef looks = t.kind == GunKind::Pistol    ? pistolAnimator()
                                            : t.kind == GunKind::Rifle   ? rifleAnimator()
                                            : t.kind == GunKind::Shotgun ? shotgunAnimator()
                                                                         : rocketAnimator();
        // The gun with the arms holding it.
        piece(w, std::string(t.name) + "Model", o, t, *looks, nullptr, {0, 0, 0.2f},
              t.kind == GunKind::Launcher ? Vec3{0.14f, 0.14f, 1.1f} : Vec3{0.06f, 0.12f, 0.6f},
              {0.2f, 0.2f, 0.22f, 1});
        // The controller class is a template argument, so it has to be chosen by a case for each
        // kind and cannot be looked up in the table.
        switch (t.kind) {
            case GunKind::Pistol:
                controller<Pistel>(w, o, t, looks, viewCamera, gunCam, hud);
                break;
            case GunKind::Rifle:
                controller<Gun>(w, o, t, looks, viewCamera, gunCam, hud);
                break;
            case GunKind::Shotgun:
                controller<Shotgun>(w, o, t, looks, viewCamera, gunCam, hud);
                break;
            case GunKind::Launcher: {
                Rocket& r = controller<Rocket>(w, o, t, looks, viewCamera, gunCam, hud);
                r.HomingMissile = missileTemplate();
                GameObject& point = w.createObject("LaunchPoint", &o);
                // Measured from the weapon object, which itself sits 0.5 m ahead of the camera, so
                // at rest a missile starts 1.7 m ahead of the eye.
                point.setLocalPosition({0, 0, 1.2f});  // beyond the player's capsule
                r.transform = point;
                // Shown from the start, unlike the sights, because piece() is left at its default.
                r.meshRenderer = piece(w, "LoadedRocket", o, t, *looks, kRocketPiece, {0, 0, 0.8f},
                                       {0.1f, 0.1f, 0.4f}, {0.3f, 0.35f, 0.3f, 1});
                break;
            }
        }
        // Guns are numbered from 1 and slots from 0, so gun 8, the shotgun, goes to slot 7.
        out.guns[t.number - 1] = o;
    }
    // The guns on their own layer: the weapon camera shows them and nothing else, the view
    // camera everything but them, so each keeps its own field of view when aiming changes it.
    auto toWeaponLayer = [](auto& self, GameObject& o) -> void {
        o.layer = tuning::kWeaponLayer;
        // A lambda cannot name itself, so it is passed in as self to go down the tree. It reaches
        // only the children that exist now, which is why it runs after the loop has built every
        // gun with its sights and effects.
        for (GameObject* c : o.children()) self(self, *c);
    };
    toWeaponLayer(toWeaponLayer, holder);
    gunCam.cullingMask = 1u << tuning::kWeaponLayer;
    // Clears bit 12 alone, so whatever else the caller had masked out of the view camera stays
    // out.
    viewCamera.cullingMask &= ~(1u << tuning::kWeaponLayer);
    // The guns bob and sway with the walk of the view that carries them.
    holder.addComponent<WeaponSway>();
    auto& sel = holder.addComponent<WeaponSelector>();
    // The order has to follow the gun numbers, since the loop below pairs the slots with out.guns
    // by index alone. Two names swapped here would select the wrong gun, and nothing would report
    // it.
    Ref<GameObject>* slots[12] = {&sel.pistel1, &sel.pistel2, &sel.agram, &sel.uzi,
                                  &sel.vector,  &sel.mp5,     &sel.p90,   &sel.shotgun,
                                  &sel.scarl,   &sel.m416,    &sel.akm,   &sel.rocket};
    for (int i = 0; i < 12; ++i) *slots[i] = out.guns[i];
    out.selector = sel;
    return out;
}

}  // namespace horde::scenes
