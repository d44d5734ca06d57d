// The player rig recipe.
#include "scenes/rig/PlayerRig.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/FixedTouchField.h"
#include "scenes/level/LevelUi.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

namespace {

using level::at;

GameObject& image(World& w, const char* name, GameObject& parent, const RectTransform::Layout& l, Color c,
                  bool shown = true) {
    GameObject& o = level::widget(w, name, parent, l);
    auto& img = o.addComponent<Image>();
    img.color = c;
    img.raycastTarget = false;
    o.setActive(shown);
    return o;
}

// The 3x scope's view, stretched over the whole picture: black outside a round lens centred on
// the screen (radius 45 % of the height; 16:9, so the lens is round on a 16:9 screen), and a
// duplex reticle in it: thick posts from the rim, a thin cross at the centre. About 0.9 MB.
PictureRef scopePicture() {
    constexpr int kW = 640, kH = 360;
    constexpr float kLens = 0.45f * kH, kThinReach = 0.4f * kLens;
    auto pic = std::make_shared<Picture>(Picture::solid(kW, kH, 0, 0, 0, 255));
    const float cx = kW * 0.5f, cy = kH * 0.5f;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float r = std::sqrt(dx * dx + dy * dy);
            float ax = std::fabs(dx), ay = std::fabs(dy);
            // 1 outside the lens, with a pixel and a half of soft edge.
            float a = std::clamp((r - kLens) / 1.5f + 0.5f, 0.0f, 1.0f);
            bool thin = (ax < 0.6f && ay < kThinReach) || (ay < 0.6f && ax < kThinReach);
            bool post = (ax < 2.5f && ay >= kThinReach) || (ay < 2.5f && ax >= kThinReach);
            if (thin || post) a = 1;
            pic->rgba[(size_t(y) * kW + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return pic;
}

}  // namespace

PlayerRig buildPlayerRig(World& w, const Ref<SceneController>& sceneController, Vec3 position,
                         float yawDegrees) {
    PlayerRig out;
    GameObject& root = w.createObject("PlayerRig");
    out.root = root;

    // The canvas first, with the look field at the back: every button drawn later lies above
    // it, and the field's frame step runs before the controls read it.
    GameObject& hud = w.createObject("HUD");
    auto& canvas = hud.addComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.sortingOrder = 1;
    out.hud = hud;
    GameObject& field = level::widget(w, "TouchField", hud, {{0.4f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& fieldImage = field.addComponent<Image>();
    fieldImage.color = {1, 1, 1, 0};  // invisible, but it catches the pointer
    auto& touch = field.addComponent<FixedTouchField>();

    out.body = buildPlayerBody(w, &root, hud, sceneController, position, yawDegrees);

    // Sight overlays behind the crosshair.
    GameObject& scope = image(w, "ScopeOverlay", hud, RectTransform::stretch(), {1, 1, 1, 1}, false);
    need(scope.getComponent<Image>()).sprite = scopePicture();
    GameObject& reticle = image(w, "RedDotReticle", hud, at({0.5f, 0.5f}, {0, 0}, {10, 10}), {1, 0, 0, 1}, false);
    GameObject& cross = image(w, "CrossHair", hud, at({0.5f, 0.5f}, {0, 0}, {36, 36}), {1, 1, 1, 0.8f});
    Camera& view = need(out.body.camera->getComponent<Camera>());
    out.weapons = buildWeapons(w, view, {cross, reticle, scope});

    GameObject& stick = level::widget(w, "MoveJoystick", hud, at({0, 0}, {260, 260}, {360, 360}));
    stick.addComponent<Image>().color = {1, 1, 1, 0.25f};
    auto& joystick = stick.addComponent<Joystick>();
    joystick.deadZone = 0.1f;

    auto& fire = level::button(w, "FireButton", hud, at({1, 0}, {-200, 260}, {220, 220}), "FIRE");
    auto& handgun = level::button(w, "HandgunFireButton", hud, at({1, 0}, {-450, 200}, {170, 170}), "TAP");
    auto& aim = level::button(w, "AimButton", hud, at({1, 0}, {-200, 520}, {160, 160}), "AIM");
    auto& reload = level::button(w, "ReloadButton", hud, at({1, 0}, {-420, 420}, {150, 150}), "R");
    auto& inspect = level::button(w, "InspectButton", hud, at({1, 1}, {-120, -220}, {130, 110}), "INSPECT");
    auto& jump = level::button(w, "JumpButton", hud, at({1, 0}, {-620, 140}, {150, 150}), "JUMP");

    GameObject& sens = level::widget(w, "SensitivitySlider", hud, at({1, 1}, {-260, -80}, {400, 40}));
    sens.addComponent<Image>().color = {1, 1, 1, 0.3f};
    auto& slider = sens.addComponent<Slider>(
        Slider::Settings{tuning::kSensitivityMin, tuning::kSensitivityMax, false, 2});

    // Last, so that its frame step reads this frame's joystick and look field.
    auto& mi = root.addComponent<MobileInputs>();
    mi.moveJoystick = joystick;
    mi.touchField = touch;
    mi.slider = slider;
    out.controls = mi;

    fire.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->FireDown(); });
    fire.onRelease.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->FireUp(); });
    handgun.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->HandgunFire(); });
    aim.onClick.add(mi, &MobileInputs::Aim);
    reload.onClick.add(mi, &MobileInputs::Reload);
    inspect.onClick.add(mi, &MobileInputs::Spectate);
    jump.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->Jump(); });
    slider.onValueChanged.add(mi, &MobileInputs::SetSensitivity);
    return out;
}

}  // namespace horde::scenes
