// Test support for the weapon and control tests: a world on an in-memory store with fresh
// statics, the two cameras, a crosshair, sight models, effect templates, zombies and crates,
// and weapon objects of any of the four controller kinds wired like the level's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "GameTestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"
#include "weapons/DestroyExplosionParticle.h"
#include "weapons/Gun.h"
#include "weapons/HomingMissle.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"
#include "zombies/Enemy.h"

namespace horde::test {

// The weapon state machine the level uses, reduced to what the controllers name: the fire,
// reload and inspect states on layer 0 (each returning to "Idle" when done), the aim bools, the
// "Inspect" trigger, and the locked-slide layer 1 under "Out Of Ammo Slider".
inline AnimatorControllerRef weaponStateMachine() {
    AnimatorControllerDef d;
    d.name = "TestWeapon";
    for (const char* b : {"Aim", "Aim Scope 1", "Aim Scope 2", "Out Of Ammo Slider"})
        d.parameters.push_back({b, ParameterType::Bool});
    d.parameters.push_back({"Inspect", ParameterType::Trigger});
    AnimatorLayerDef base{"Base", 1, "Idle"};
    base.states.push_back({"Idle", 1, true});
    for (const char* s : {"Fire", "Aim Fire", "Aim Fire Scope 1", "Aim Fire Scope 2",
                          "Reload Out Of Ammo", "Reload Open", "Reload", "Inspect"}) {
        base.states.push_back({s, std::string_view(s).starts_with("Reload") ? 2.5f : 0.2f});
        base.transitions.push_back({s, "Idle", {}, true, 1});
    }
    base.transitions.push_back({std::string(kAnyState), "Inspect", {{"Inspect", true}}});
    AnimatorLayerDef slide{"Slide", 0, "Slide Forward"};
    slide.states = {{"Slide Forward", 1, true}, {"Slide Locked", 1, true}};
    slide.transitions = {{"Slide Forward", "Slide Locked", {{"Out Of Ammo Slider", true}}},
                         {"Slide Locked", "Slide Forward", {{"Out Of Ammo Slider", false}}}};
    d.layers = {base, slide};
    return AnimatorController::make(d);
}

class WeaponWorld : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    AudioClipRef shootSound = makeClip("shoot", 0.4f);
    AudioClipRef supressedSound = makeClip("supressed", 0.4f);
    AudioClipRef reloadSound = makeClip("reload", 2.5f);
    AudioClipRef aimSound = makeClip("aimIn", 0.3f);
    AudioClipRef pumpSound = makeClip("pump", 0.6f);
    Template impactEffect{"ImpactEffect",
                          [](World& w) -> GameObject& { return w.createObject("ImpactEffect"); }};
    Template bloodEffect{"BloodEffect",
                         [](World& w) -> GameObject& { return w.createObject("BloodEffect"); }};

    Ref<GameObject> rig;  // parent of the cameras and the weapons
    Ref<Camera> fpsCam, gunCam;
    Ref<GameObject> crossHair;

    void SetUp() override {
        resetGameStatics();
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        GameObject& r = world->createObject("Rig");
        rig = r;
        GameObject& cam = world->createObject("FpsCam", &r);
        cam.setPosition({0, 1.5f, 0});
        auto& fc = cam.addComponent<Camera>();
        fc.fieldOfView = 55;
        fc.aspectOverride = 16.0f / 9.0f;
        fpsCam = fc;
        auto& gc = world->createObject("GunCam", &cam).addComponent<Camera>();
        gc.fieldOfView = 40;
        gunCam = gc;
        crossHair = world->createObject("CrossHair");
    }

    GameObject& hidden(std::string name, GameObject* parent = nullptr) {
        GameObject& o = world->createObject(std::move(name), parent);
        o.setActive(false);
        return o;
    }

    // A weapon object below the rig holding controller W, wired as the rig recipe wires it.
    // Built inactive: show() brings it into the hand (its enable call raises its kind flag).
    template <class W>
    W& weapon(std::string name, int maxAmmo) {
        GameObject& o = hidden(name, rig.get());
        auto& anim = o.addComponent<Animator>(weaponStateMachine());
        auto& src = o.addComponent<AudioSource>();
        auto& flash = world->createObject(name + "Flash", &o).addComponent<ParticleEffect>();
        flash.duration = 0.05f;
        W& w = o.addComponent<W>();
        w.anim = anim;
        w.maxAmmo = maxAmmo;
        w.crossHair = crossHair;
        w.muzzleFlash = flash;
        w.gunCam = gunCam;
        w.fpsCam = fpsCam;
        w.mainAudioSource = src;
        w.shootSound = shootSound;
        w.reloadSoundOutOfAmmo = reloadSound;
        w.aimInSound = aimSound;
        w.ironSoghtOuter = hidden(name + "IronSight", &o);
        if constexpr (requires { w.impectEffect; }) {
            w.impectEffect = impactEffect;
            w.bloodImpectEffect = bloodEffect;
        }
        if constexpr (requires { w.redDotOuter; }) {
            w.redDotOuter = hidden(name + "RedDot", &o);
            w.redDotInner = hidden(name + "RedDotInner");
        }
        if constexpr (requires { w.threeXScopeOuter; }) {
            w.threeXScopeOuter = hidden(name + "Scope", &o);
            w.threeXScopeInner = hidden(name + "ScopeInner");
        }
        if constexpr (requires { w.supresser; }) {
            w.supresser = hidden(name + "Supresser", &o);
            w.supressedShootSound = supressedSound;
        }
        if constexpr (requires { w.shotgunfirereload; }) w.shotgunfirereload = pumpSound;
        return w;
    }
    template <class W>
    static void show(W& w) {
        w.gameObject().setActive(true);
    }

    // A zombie's root as the zombie template has it: health, a body without gravity, a capsule.
    // No model: its death ends, as the game's rule has it, where it would play the fall.
    Enemy& zombie(std::string name, Vec3 at, float health = 50) {
        GameObject& o = world->createObject(std::move(name));
        o.setPosition(at);
        auto& e = o.addComponent<Enemy>();
        e.anim.leaveEmpty();
        e.health = health;
        e.damageToCountWhenWin = 10;
        o.addComponent<RigidBody>().setUseGravity(false);
        o.addComponent<CapsuleCollider>(0.4f, 1.8f);
        return e;
    }
    // A loose crate (1 m cube, 1 kg, no gravity) and a fixed wall.
    RigidBody& crate(std::string name, Vec3 at) {
        GameObject& o = world->createObject(std::move(name));
        o.setPosition(at);
        o.addComponent<BoxCollider>(Vec3{1, 1, 1});
        auto& b = o.addComponent<RigidBody>();
        b.setUseGravity(false);
        return b;
    }
    GameObject& wall(std::string name, Vec3 at, Vec3 size) {
        GameObject& o = world->createObject(std::move(name));
        o.setPosition(at);
        o.addComponent<BoxCollider>(size);
        return o;
    }

    // Live objects of this name.
    int count(std::string_view name) const {
        int n = 0;
        for (GameObject* o : world->objects())
            if (o->name == name && !o->destroyed()) ++n;
        return n;
    }
    // The world time of the first frame at which `done` holds, stepping at most `limit` s.
    template <class F>
    double stepUntil(F done, double limit = 10) {
        double end = world->time().time() + limit;
        while (world->time().time() < end) {
            world->step();
            if (done()) return world->time().time();
        }
        return -1;
    }
};

// The explosion effect: a burst that removes itself, and the missile: body, box, mesh, flame
// and smoke, as the level's templates have them.
inline Template explosionTemplate() {
    return {"Explosion", [](World& w) -> GameObject& {
                GameObject& o = w.createObject("Explosion");
                o.addComponent<ParticleEffect>().playOnAwake = true;
                o.addComponent<DestroyExplosionParticle>();
                return o;
            }};
}
inline Template missileTemplate(float push, float damage) {
    return {"Missile", [push, damage](World& w) -> GameObject& {
                GameObject& o = w.createObject("Missile");
                auto& body = o.addComponent<RigidBody>();
                body.setUseGravity(false);
                o.addComponent<BoxCollider>(Vec3{0.2f, 0.2f, 0.6f});
                o.addComponent<MeshRenderer>();
                auto& flame = w.createObject("Flame", &o).addComponent<ParticleEffect>();
                auto& smoke = w.createObject("Smoke", &o).addComponent<ParticleEffect>();
                flame.loop = smoke.loop = true;
                flame.playOnAwake = smoke.playOnAwake = true;
                auto& m = o.addComponent<HomingMissle>();
                m.constantForceSpeed = push;
                m.damage = damage;
                m.flameParticles = flame;
                m.smokeParticles = smoke;
                m.explosionEffect = explosionTemplate();
                return o;
            }};
}

}  // namespace horde::test
