// The autopilot's strategy: face the nearest zombie, fire while the crosshair meets it, close in
// on far ones and back off from near ones, all through the rig's on-screen controls.
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/Fingers.h"
#include "base/PlayerManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MouseLook.h"
#include "scenes/maps/MapData.h"
#include "weapons/WeaponController.h"
#include "zombies/Enemy.h"

namespace horde::app {

namespace {

// The strategy's distances (m), turn limit and pacing.
constexpr float kAdvanceBeyond = 14;    // walk towards the target when it is farther
constexpr float kBackOffWithin = 4.5f;  // walk backwards when it is nearer
constexpr float kReloadBackOff = 9;     // while reloading, keep this far off
constexpr float kAimBeyond = 10;        // aim a rifle at targets farther than this
constexpr float kRetreatClearance = 3;  // open ground wanted in the direction of a retreat
constexpr float kMaxTurnPerFrame = 6;   // degrees of yaw or pitch per frame at most
constexpr float kTurnGain = 0.5f;       // share of the error corrected per frame (the drag
                                        // reaches the view one frame late, so 1 would overshoot)
constexpr float kAimOnYaw = 20;         // walk forward only when facing the target this well
constexpr float kChestHeight = 1.1f;    // m above a zombie's feet
constexpr double kToggleSeconds = 0.3;  // between two taps of aim or reload
// The look sensitivity the autopilot sets on the pause panel's slider when it finds it lower: the
// value a first run's welcome panel writes.
constexpr float kWantedSensitivity = 2;

float wrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
float yawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * 180.0f / 3.14159265f; }

// Plays one level through the rig's controls with a fixed strategy: face the nearest zombie,
// fire while the crosshair ray meets one, walk up to far ones and back off from near ones,
// reload when empty. Everything it reads is game state of this frame; it keeps no raw pointer.
class Autopilot {
public:
    Autopilot(World& w, const tuning::GunTuning& gun) : w_(w), fingers_(w), gun_(gun) {}

    // Decides this frame's input (fed before the next step).
    void frame() {
        double now = w_.time().time();
        if (fixSensitivity()) return releaseAll();
        PlayerManager* pm = PlayerManager::instance.get();
        MouseLook* look = w_.findObjectOfType<MouseLook>();
        if (!pm || !pm->player || !look) return releaseAll();
        GameObject& body = *pm->player;
        Camera* cam = look->gameObject().getComponent<Camera>();
        if (!cam) return releaseAll();

        Enemy* target = nearestZombie(body.position());
        if (!target) {
            steer({0, 0});
            drag(0, 0);
            hold(false);
            aim(false, now);
            reloadIfEmpty(now, true);
            return;
        }
        Vec3 eye = look->gameObject().position();
        Vec3 aimAt = target->gameObject().position() + Vec3{0, kChestHeight, 0};
        Vec3 to = aimAt - eye;
        Vec3 flat{to.x, 0, to.z};
        float dist = flat.magnitude();
        float yawErr = wrapDegrees(yawOf(flat) - yawOf(body.forward()));
        float elevation = std::atan2(to.y, std::max(dist, 0.01f)) * 180.0f / 3.14159265f;
        float pitchErr = (MouseLook::kLevelPitch - elevation) - look->pitch();  // + looks down

        // Turning: pixels = degrees / (degrees per pixel), a share of the error a frame.
        float perPixel = look->sensitivity() * MouseLook::kDegreesPerPixel;
        if (perPixel > 0) {
            auto px = [&](float err) {
                float d = std::clamp(err * kTurnGain, -kMaxTurnPerFrame, kMaxTurnPerFrame);
                return d / perPixel;
            };
            drag(px(yawErr), -px(pitchErr));
        }

        bool reloading = weaponReloading();
        Vec2 move{0, 0};
        if ((reloading && dist < kReloadBackOff) || dist < kBackOffWithin)
            move = retreat(body);
        else if (dist > kAdvanceBeyond && std::fabs(yawErr) < kAimOnYaw)
            move = {0, 1};
        steer(move);

        bool onTarget = false;
        if (auto hit = w_.service<Physics>().raycast(
                *cam, {0.5f, 0.5f}, gun_.kind == tuning::GunKind::Launcher ? 300.0f : gun_.range)) {
            if (hit->gameObject)
                if (Enemy* e = hit->gameObject->getComponentInParent<Enemy>())
                    onTarget = !e->dead();
        }
        aim(gun_.kind == tuning::GunKind::Rifle && dist > kAimBeyond && !reloading, now);
        if (gun_.kind == tuning::GunKind::Pistol) {
            hold(false);
            if (onTarget && now >= nextTap_) {
                fingers_.tap("HandgunFireButton");
                nextTap_ = now + 1.0 / gun_.fireRate;
            }
        } else {
            hold(onTarget && !reloading);
        }
        reloadIfEmpty(now, false);
    }

    // Lifts every finger (before leaving the level).
    void releaseAll() {
        steer({0, 0});
        drag(0, 0);
        hold(false);
        if (lookDown_) fingers_.input().pushPointerUp(kLookFinger, lookPos_), lookDown_ = false;
        if (thumbDown_) fingers_.input().pushPointerUp(kThumb, thumbPos_), thumbDown_ = false;
    }

private:
    // The joystick direction to back away in: straight back, else back and to a side, else to
    // a side, whichever first has kRetreatClearance metres of open ground (the farthest-reaching
    // one when none has), so that a wall behind does not pin the player.
    Vec2 retreat(const GameObject& body) {
        static constexpr Vec2 kWays[] = {{0, -1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-1, 0}, {1, 0}};
        Vec3 r = body.right(), f = body.forward();
        Vec3 from = body.position() + Vec3{0, 1, 0};
        Vec2 best = kWays[0];
        float bestFree = -1;
        for (Vec2 way : kWays) {
            Vec3 d = r * way.x + f * way.y;
            d.y = 0;
            auto hit = w_.service<Physics>().raycast(
                from, d, kRetreatClearance, 1u << maps::kGeometryLayer, QueryTriggers::Ignore);
            float free = hit ? hit->distance : kRetreatClearance;
            if (free >= kRetreatClearance) return way;
            if (free > bestFree) bestFree = free, best = way;
        }
        return best;
    }

    Enemy* nearestZombie(Vec3 from) const {
        Enemy* best = nullptr;
        float bestD = 1e30f;
        for (Enemy* e : w_.findObjectsOfType<Enemy>()) {
            if (e->dead()) continue;
            float d = distance(e->gameObject().position(), from);
            if (d < bestD) bestD = d, best = e;
        }
        return best;
    }

    // The weapon in hand: the one weapon object shown.
    WeaponController* weaponInHand() const { return w_.findObjectOfType<WeaponController>(); }
    bool weaponReloading() const {
        const WeaponController* w = weaponInHand();
        return w && (w->reloading() || w->ammo() <= 0);
    }
    // Taps the reload button when the weapon in hand is empty (or, with `topUp`, when no zombie
    // is about and the magazine is below half) and no reload runs. Never for the launcher,
    // which reloads by itself once empty.
    void reloadIfEmpty(double now, bool topUp) {
        if (now < nextReload_) return;
        const WeaponController* w = weaponInHand();
        if (!w || w->kind() == WeaponKind::Rocket || w->reloading()) return;
        if (w->ammo() <= 0 || (topUp && w->ammo() * 2 < w->maxAmmo)) {
            fingers_.tap("ReloadButton");
            nextReload_ = now + kToggleSeconds;
        }
    }
    bool aimState() const {
        const WeaponController* w = weaponInHand();
        return w && w->kind() == WeaponKind::Assult && w->aimAxis;
    }
    void aim(bool want, double now) {
        if (gun_.kind != tuning::GunKind::Rifle || now < nextAim_) return;
        if (want != aimState()) {
            fingers_.tap("AimButton");
            nextAim_ = now + kToggleSeconds;
        }
    }

    // Holds or lifts the fire button (press: FireDown, release: FireUp).
    void hold(bool on) {
        if (on == fireDown_) return;
        auto r = fingers_.rectOf("FireButton");
        if (!r) return;
        if (on)
            fingers_.input().pushPointerDown(kTapFinger + 1, r->center());
        else
            fingers_.input().pushPointerUp(kTapFinger + 1, r->center());
        fireDown_ = on;
    }

    // The thumb on the joystick: x right, y forward, each -1 to 1.
    void steer(Vec2 dir) {
        auto r = fingers_.rectOf("MoveJoystick");
        if (!r) return;
        Vec2 c = r->center();
        float radius = std::min(r->width, r->height) * 0.5f * 0.9f;
        Vec2 p = c + dir * radius;
        bool want = dir.x != 0 || dir.y != 0;
        if (!want) {
            if (thumbDown_) fingers_.input().pushPointerUp(kThumb, thumbPos_), thumbDown_ = false;
            return;
        }
        if (!thumbDown_) {
            fingers_.input().pushPointerDown(kThumb, c);
            thumbDown_ = true;
            thumbPos_ = c;
        }
        if (!(p == thumbPos_)) fingers_.input().pushPointerMove(kThumb, p);
        thumbPos_ = p;
    }

    // The look finger moves (dx, dy) pixels this frame on the look field; a stroke that would
    // leave the field is lifted and starts again from its centre on the next frame.
    void drag(float dx, float dy) {
        auto r = fingers_.rectOf("TouchField");
        if (!r) return;
        if (dx == 0 && dy == 0) return;
        if (!lookDown_) {
            lookPos_ = r->center();
            fingers_.input().pushPointerDown(kLookFinger, lookPos_);
            lookDown_ = true;
            return;
        }
        Vec2 next = lookPos_ + Vec2{dx, dy};
        if (!r->contains(next)) {
            fingers_.input().pushPointerUp(kLookFinger, lookPos_);
            lookDown_ = false;
            return;
        }
        fingers_.input().pushPointerMove(kLookFinger, next);
        lookPos_ = next;
    }

    // A look sensitivity below the first-run value is raised on the slider of the pause panel,
    // once the controls have set it from the save (1 s in): a tap on the pause control, one at
    // the value's place along the slider, one on resume, a frame each. True while the panel is
    // open (the other fingers are lifted meanwhile).
    bool fixSensitivity() {
        switch (sensitivityStep_) {
            case 0: {
                if (w_.time().time() - startedAt_ < 1.5) return false;
                const MouseLook* look = w_.findObjectOfType<MouseLook>();
                if (!look || look->sensitivity() >= kWantedSensitivity ||
                    !fingers_.tap("PauseButton")) {
                    sensitivityStep_ = 3;
                    return false;
                }
                sensitivityStep_ = 1;
                return true;
            }
            case 1: {
                sensitivityStep_ = 2;
                GameObject* o = w_.find("SensitivitySlider");
                Slider* s = o ? o->getComponent<Slider>() : nullptr;
                if (!s) return true;
                float t = (kWantedSensitivity - s->minValue()) / (s->maxValue() - s->minValue());
                Rect r = RectTransform::screenRectOf(*o);
                Vec2 p{r.x + r.width * std::clamp(t, 0.0f, 1.0f), r.center().y};
                fingers_.input().pushPointerDown(kTapFinger + 2, p);
                fingers_.input().pushPointerUp(kTapFinger + 2, p);
                return true;
            }
            case 2:
                sensitivityStep_ = 3;
                fingers_.tap("ResumeButton");
                return true;
            default:
                return false;
        }
    }

    World& w_;
    Fingers fingers_;
    const tuning::GunTuning& gun_;
    double startedAt_ = w_.time().time();
    int sensitivityStep_ = 0;  // 3: done
    bool thumbDown_ = false, lookDown_ = false, fireDown_ = false;
    Vec2 thumbPos_, lookPos_;
    double nextTap_ = 0, nextAim_ = 0, nextReload_ = 0;
};

bool active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

LevelPlay playLevel(World& world, const Ref<SceneController>& sc, const tuning::GunTuning& gun,
                    double maxSeconds) {
    LevelPlay r;
    const double started = world.time().time();
    Autopilot pilot(world, gun);
    bool leave = false;
    while (!leave) {
        pilot.frame();
        world.step();
        r.died = r.died || active(sc->diePanel);
        r.won = r.won || active(sc->winPanel);
        if (active(sc->winPanelPanel)) {
            r.rewardShown = sc->rewardText ? sc->rewardText->text : "";
            pilot.releaseAll();
            world.step();
            Fingers f(world);
            f.tap("HomeButton");
            leave = true;
        } else if (r.died && !r.won) {
            pilot.releaseAll();
            world.step();
            Fingers(world).tap("HomeLoseButton");
            leave = true;
        } else if (world.time().time() - started >= maxSeconds) {
            pilot.releaseAll();
            world.loadScene("MainMenu");
            leave = true;
        }
    }
    return r;
}

}  // namespace horde::app
