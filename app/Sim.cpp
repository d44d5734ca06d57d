// `horde sim`: the headless autopilot. It enters each level from the main menu, plays it through
// the rig's on-screen controls with pointer events, and leaves through the win display.
#include "app/Sim.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "app/Paths.h"
#include "base/PlayerManager.h"
#include "base/SavedKeys.h"
#include "levels/SceneController.h"
#include "menus/MoneySystem.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MouseLook.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "scenes/weapons/GunTuning.h"
#include "weapons/Gun.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"
#include "zombies/Enemy.h"

namespace horde::app {

namespace {

constexpr const char* kUsageText = R"(Usage: horde sim [options]

Plays levels headless through the on-screen controls and prints one result per level.

Options:
  --level N        first level, 1 to 70 (default 1)
  --to M           last level, N to 70 (default N)
  --gun G          gun 1 to 12 (default 1); bought first when not owned and the coins suffice
  --scope S        sight of a rifle-class gun (3 to 7, 9 to 11): 1 iron sight, 2 red dot,
                   3 3x scope (default 1); refused for the other guns
  --suppressor     fit the suppressor to a rifle-class gun; refused for the other guns
  --seed K         seed of the world's random generator (default 1)
  --data-dir DIR   the save folder (default: the game's)
  --max-seconds T  give a level up after T game seconds (default 600)
  --json           one JSON object per level and line
)";

// The screen the autopilot plays on: the HUD's reference resolution.
constexpr Vec2 kScreen{1920, 1080};
constexpr double kFrame = 1.0 / 60.0;

// Finger ids: the thumb on the joystick, the look finger, the finger that taps buttons.
constexpr int kThumb = 0, kLookFinger = 1, kTapFinger = 2;

// The strategy's distances (m), turn limit and pacing.
constexpr float kAdvanceBeyond = 14;    // walk towards the target when it is farther
constexpr float kBackOffWithin = 4.5f;  // walk backwards when it is nearer
constexpr float kReloadBackOff = 9;     // while reloading, keep this far off
constexpr float kAimBeyond = 10;
constexpr float kRetreatClearance = 3;  // open ground wanted in the direction of a retreat // aim a
                                        // rifle at targets farther than this
constexpr float kMaxTurnPerFrame = 6;   // degrees of yaw or pitch per frame at most
constexpr float kTurnGain = 0.5f;       // share of the error corrected per frame (the drag
                                        // reaches the view one frame late, so 1 would overshoot)
constexpr float kAimOnYaw = 20;         // walk forward only when facing the target this well
constexpr float kChestHeight = 1.1f;    // m above a zombie's feet
constexpr double kToggleSeconds = 0.3;  // between two taps of aim or reload
// The look sensitivity the autopilot sets on the in-level slider when it finds it lower: the
// value a first run's welcome panel writes.
constexpr float kWantedSensitivity = 2;

std::string mapOf(int level) { return level <= 30 ? "Dust" : level <= 50 ? "Jungle" : "City"; }
int mapOffset(int level) { return level <= 30 ? 0 : level <= 50 ? 30 : 50; }
const keys::IntKey& progressKey(int level) {
    return level <= 30   ? keys::levelReachedDust
           : level <= 50 ? keys::levelReachedJungle
                         : keys::levelReachedCity;
}

float wrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
float yawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * 180.0f / 3.14159265f; }

struct LevelResult {
    int level = 0;
    std::string map;
    bool won = false, died = false;
    int kills = 0, target = 0;
    float damage = 0, score = 0, reward = 0;
    std::string rewardShown;
    int coins = 0;
    double gameSeconds = 0, wallMs = 0;
};

// The default text of a float as the game shows numbers (whole numbers without decimals).
std::string number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string jsonString(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            o += '\\', o += c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else
            o += c;
    }
    return o + "\"";
}

void printJson(std::ostream& out, const LevelResult& r) {
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.1f", r.wallMs);
    out << "{\"level\":" << r.level << ",\"map\":" << jsonString(r.map)
        << ",\"won\":" << (r.won ? "true" : "false") << ",\"died\":" << (r.died ? "true" : "false")
        << ",\"kills\":" << r.kills << ",\"target\":" << r.target
        << ",\"damage\":" << number(r.damage) << ",\"score\":" << number(r.score)
        << ",\"reward\":" << number(r.reward) << ",\"reward_shown\":" << jsonString(r.rewardShown)
        << ",\"coins\":" << r.coins
        << ",\"game_seconds\":" << number(std::round(r.gameSeconds * 1000) / 1000)
        << ",\"wall_ms\":" << wall << "}\n";
}

void printTableHead(std::ostream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "%5s %-6s %-3s %-4s %5s %6s %9s %9s %9s %12s %5s %12s %9s\n",
                  "level", "map", "won", "died", "kills", "target", "damage", "score", "reward",
                  "reward_shown", "coins", "game_seconds", "wall_ms");
    out << line;
}
void printTableRow(std::ostream& out, const LevelResult& r) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%5d %-6s %-3s %-4s %5d %6d %9s %9s %9s %12s %5d %12.3f %9.1f\n", r.level,
                  r.map.c_str(), r.won ? "yes" : "no", r.died ? "yes" : "no", r.kills, r.target,
                  number(r.damage).c_str(), number(r.score).c_str(), number(r.reward).c_str(),
                  r.rewardShown.c_str(), r.coins, r.gameSeconds, r.wallMs);
    out << line;
}

// The player's fingers on the screen: presses, drags and taps on the controls by their names.
class Fingers {
public:
    explicit Fingers(World& w) : w_(w) {}

    // The screen rectangle of the active object `name`, or nothing when it is not on screen.
    std::optional<Rect> rectOf(std::string_view name) const {
        GameObject* o = w_.find(name);
        if (!o) return std::nullopt;
        return RectTransform::screenRectOf(*o);
    }
    // Whether a press at the centre of `name` would reach it (nothing drawn above it).
    bool reachable(std::string_view name) const {
        GameObject* o = w_.find(name);
        if (!o) return false;
        auto* es = w_.findService<EventSystem>();
        if (!es) return false;
        GameObject* t = es->pointerTargetAt(RectTransform::screenRectOf(*o).center());
        return t && (t == o || o->isChildOf(*t) || t->isChildOf(*o));
    }
    // A tap (down and up in one frame) at the centre of `name`. False when it is not there.
    bool tap(std::string_view name) {
        auto r = rectOf(name);
        if (!r) return false;
        input().pushPointerDown(kTapFinger, r->center());
        input().pushPointerUp(kTapFinger, r->center());
        return true;
    }
    Input& input() { return w_.service<Input>(); }

private:
    World& w_;
};

// Plays one level through the rig's controls with a fixed strategy: face the nearest zombie,
// fire while the crosshair ray meets one, walk up to far ones and back off from near ones,
// reload when empty. Everything it reads is game state of this frame; it keeps no raw pointer.
class Autopilot {
public:
    Autopilot(World& w, const tuning::GunTuning& gun) : w_(w), fingers_(w), gun_(gun) {}

    // Decides this frame's input (fed before the next step).
    void frame() {
        double now = w_.time().time();
        fixSensitivity();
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

    // A look sensitivity below the first-run value is raised on the in-level slider by a tap
    // at the value's place along it, once the controls have set it from the save (1 s in).
    void fixSensitivity() {
        if (sensitivityDone_) return;
        if (w_.time().time() - startedAt_ < 1.5) return;
        sensitivityDone_ = true;
        GameObject* o = w_.find("SensitivitySlider");
        if (!o) return;
        Slider* s = o->getComponent<Slider>();
        if (!s || s->value() >= kWantedSensitivity) return;
        float t = (kWantedSensitivity - s->minValue()) / (s->maxValue() - s->minValue());
        Rect r = RectTransform::screenRectOf(*o);
        Vec2 p{r.x + r.width * std::clamp(t, 0.0f, 1.0f), r.center().y};
        fingers_.input().pushPointerDown(kTapFinger + 2, p);
        fingers_.input().pushPointerUp(kTapFinger + 2, p);
    }

    World& w_;
    Fingers fingers_;
    const tuning::GunTuning& gun_;
    double startedAt_ = w_.time().time();
    bool sensitivityDone_ = false;
    bool thumbDown_ = false, lookDown_ = false, fireDown_ = false;
    Vec2 thumbPos_, lookPos_;
    double nextTap_ = 0, nextAim_ = 0, nextReload_ = 0;
};

// The way to a level through the main menu, as a player takes it: the welcome panel when it
// shows, the play button, the gun's slot (with the buy panel when the gun is not owned), the
// attachment panel of a rifle-class gun, the map button and the level's button. Each tap lands
// in the next frame; a control that is not on screen, or not reachable, stops the run.
class MenuWalk {
public:
    MenuWalk(World& w, std::ostream& err) : w_(w), fingers_(w), err_(err) {}

    // 0 when the level's map is loading; 2 when the gun cannot be bought or the menu does not
    // offer a control the way needs (a save the menu cannot use, a scene without the control).
    int toLevel(const SimOptions& o, int level) {
        if (shown("WelcomePanel") && !tap("WelcomeContinueButton")) return 2;
        if (!tap("PlayButton")) return 2;
        const std::string slot = "GunSlot" + std::to_string(o.gun);
        if (!tap(slot)) return 2;
        if (shown("BuyPanel")) {
            if (!tap("BuyButton")) return 2;
            if (shown("NotEnoughMoneyPanel")) {
                const tuning::GunTuning& g = *tuning::gunTuning(o.gun);
                err_ << "horde sim: gun " << o.gun << " (" << g.name << ") is not owned and costs "
                     << g.price << " coins; the wallet holds " << MoneySystem::GetMoney(w_) << "\n";
                return 2;
            }
            if (!tap("CloseCongratulationButton") || !tap(slot)) return 2;
        }
        if (shown("AttachmentPanel")) {
            static constexpr const char* kSights[] = {"IronSightButton", "RedDotButton",
                                                      "ThreeXButton"};
            if (!tap(kSights[o.scope - 1])) return 2;
            if (shown("SuppressorSelected") != o.suppressor && !tap("SuppressorButton")) return 2;
            if (!tap("AttachmentNextButton")) return 2;
        }
        const std::string map = mapOf(level);
        if (!tap(map + "Button")) return 2;
        if (!tap(map + "Level" + std::to_string(level - mapOffset(level)))) return 2;
        return 0;
    }

private:
    bool shown(const char* name) const { return w_.find(name) != nullptr; }
    bool tap(const std::string& name) {
        if (!fingers_.reachable(name)) {
            err_ << "horde sim: the main menu's control '" << name << "' is not on screen\n";
            return false;
        }
        fingers_.tap(name);
        w_.run(2);
        return true;
    }

    World& w_;
    Fingers fingers_;
    std::ostream& err_;
};

// Why `level` cannot be chosen in the main menu now, or nothing when it can.
std::optional<std::string> lockReason(const Store& store, int level) {
    if (level > 30 && keys::read(store, keys::unlockleveltenindust) != 1)
        return mapOf(level) + " is closed until Dust level 10 has been played";
    int progress = keys::read(store, progressKey(level));
    int pos = level - mapOffset(level);
    if (pos > progress)
        return mapOf(level) + " level " + std::to_string(pos) + " is locked (progress " +
               std::to_string(progress) + ")";
    return std::nullopt;
}

bool active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

const char* simUsage() { return kUsageText; }

std::optional<std::string> parseSimArgs(const std::vector<std::string>& args, SimOptions& o) {
    auto intArg = [](std::string_view s, long long lo, long long hi, long long& v) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
    };
    bool toGiven = false, scopeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        long long v = 0;
        auto number = [&](const char* what, long long lo,
                          long long hi) -> std::optional<std::string> {
            auto s = value();
            if (!s || !intArg(*s, lo, hi, v))
                return a + " needs a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + " (" + what + ")";
            return std::nullopt;
        };
        std::optional<std::string> bad;
        if (a == "--level") {
            if ((bad = number("the first level", 1, 70))) return bad;
            o.level = static_cast<int>(v);
        } else if (a == "--to") {
            if ((bad = number("the last level", 1, 70))) return bad;
            o.to = static_cast<int>(v);
            toGiven = true;
        } else if (a == "--gun") {
            if ((bad = number("the gun number", 1, 12))) return bad;
            o.gun = static_cast<int>(v);
        } else if (a == "--scope") {
            if ((bad = number("1 iron sight, 2 red dot, 3 3x scope", 1, 3))) return bad;
            o.scope = static_cast<int>(v);
            scopeGiven = true;
        } else if (a == "--suppressor") {
            o.suppressor = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--seed") {
            auto s = value();
            unsigned long long k = 0;
            auto [p, ec] =
                s ? std::from_chars(s->data(), s->data() + s->size(), k) : std::from_chars_result{};
            if (!s || ec != std::errc() || p != s->data() + s->size())
                return "--seed needs a whole number of 0 or more";
            o.seed = k;
        } else if (a == "--data-dir") {
            auto s = value();
            if (!s || s->empty()) return "--data-dir needs a folder";
            o.dataDir = *s;
        } else if (a == "--max-seconds") {
            auto s = value();
            double t = 0;
            auto [p, ec] =
                s ? std::from_chars(s->data(), s->data() + s->size(), t) : std::from_chars_result{};
            if (!s || ec != std::errc() || p != s->data() + s->size() || !(t > 0) || t > 86400)
                return "--max-seconds needs a number of game seconds above 0 and at most 86400";
            o.maxSeconds = t;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    if (!toGiven) o.to = o.level;
    if (o.to < o.level) return "--to must not be below --level";
    if (const tuning::GunTuning& g = *tuning::gunTuning(o.gun);
        g.kind != tuning::GunKind::Rifle && (scopeGiven || o.suppressor)) {
        return std::string(scopeGiven ? "--scope" : "--suppressor") + ": gun " +
               std::to_string(o.gun) + " (" + g.name +
               ") takes no sight or suppressor; only the rifle-class guns 3 to 7 and 9 to 11 do";
    }
    return std::nullopt;
}

namespace {

// The levels of the run in one world on `store`; runSim's exit status, before the last save.
int playLevels(const SimOptions& o, Store& store, std::ostream& out, std::ostream& err) {
    const tuning::GunTuning& gun = *tuning::gunTuning(o.gun);
    SceneRegistry registry;
    scenes::registerGameScenes(registry);
    WorldOptions wo;
    wo.seed = o.seed;
    wo.fixedFrameTime = kFrame;
    wo.settings = o.settings;
    World world(registry, store, wo);
    world.service<Screen>().setSize(kScreen);
    if (!world.openScene("MainMenu")) {
        err << "horde sim: the main menu scene is missing\n";
        return 2;
    }
    world.run(2);

    if (!o.json) printTableHead(out);
    for (int level = o.level; level <= o.to; ++level) {
        if (auto why = lockReason(store, level)) {
            err << "horde sim: " << *why << "; 'horde prefs set " << progressKey(level).name
                << "' or 'horde prefs set unlockleveltenindust 1' can open it\n";
            return 2;
        }
        auto wallStart = std::chrono::steady_clock::now();
        if (int rc = MenuWalk(world, err).toLevel(o, level)) return rc;
        // The level button's load happened at the end of the frame of its tap.
        int coinsBefore = keys::read(store, keys::MoneySave);  // after a purchase
        if (world.sceneName() != mapOf(level)) {
            err << "horde sim: the level button of level " << level << " did not load "
                << mapOf(level) << "\n";
            return 2;
        }
        LevelResult r;
        r.level = level;
        r.map = world.sceneName();
        double started = world.time().time();
        Ref<SceneController> sc = world.findObjectOfType<SceneController>();
        if (!sc) {
            err << "horde sim: the level scene has no level controller\n";
            return 1;
        }
        r.target = static_cast<int>(sc->killTarget());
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
            } else if (world.time().time() - started >= o.maxSeconds) {
                pilot.releaseAll();
                world.loadScene("MainMenu");
                leave = true;
            }
        }
        r.gameSeconds = world.time().time() - started;
        world.step();  // the taps land; the main menu loads at the end of the frame
        world.run(2);  // the main menu's set-up raises the map progress
        r.kills = static_cast<int>(SceneController::temporaryKills);
        r.damage = SceneController::totalDamage;
        r.score = SceneController::score;
        r.reward = SceneController::reward;
        r.coins = keys::read(store, keys::MoneySave) - coinsBefore;
        r.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count();
        if (o.json)
            printJson(out, r);
        else
            printTableRow(out, r);
        out.flush();
        if (!r.won) return 1;
    }
    return 0;
}

}  // namespace

int runSim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    std::filesystem::path dir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (dir.empty()) {
        err << "horde sim: no HOME or XDG_DATA_HOME: give the save folder with --data-dir\n";
        return 1;
    }
    Store store(dir);
    if (!store.persistent()) {
        err << "horde sim: the save folder " << dir.string() << " cannot be written\n";
        return 1;
    }
    const int status = playLevels(o, store, out, err);
    // A write that met a locked or full file waits in memory: the run's last chance to save it.
    if (!store.flush()) {
        err << "horde sim: " << store.unsaved() << " saved value"
            << (store.unsaved() == 1 ? "" : "s") << " could not be written to "
            << store.path().string() << " by the end of the run; the save holds older values\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

int simMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            std::shared_ptr<const Settings> settings) {
    SimOptions o;
    if (auto bad = parseSimArgs(args, o)) {
        err << "horde sim: " << *bad << "\n" << kUsageText;
        return 2;
    }
    o.settings = std::move(settings);
    return runSim(o, out, err);
}

}  // namespace horde::app
