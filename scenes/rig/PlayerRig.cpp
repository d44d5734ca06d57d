// The player rig recipe.
#include "scenes/rig/PlayerRig.h"

#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/FixedTouchField.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/level/LevelUi.h"
#include "scenes/rig/SightPictures.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

namespace {

using level::at;

constexpr float kLens = 1080;  // the scope eyepiece's side, canvas units
constexpr Color kReadoutPlate{0.05f, 0.05f, 0.07f, 0.55f};

GameObject& image(World& w, const char* name, GameObject& parent, const RectTransform::Layout& l,
                  Color c, bool shown = true) {
    GameObject& o = level::widget(w, name, parent, l);
    auto& img = o.addComponent<Image>();
    img.color = c;
    img.raycastTarget = false;
    o.setActive(shown);
    return o;
}

// Shows the fire control the weapon in hand answers to and hides the other: the handgun fire
// button while a pistol is the selected kind, the fire button for every other weapon (and before
// any weapon has been in hand). Both keep their names in the scene; the one hidden is inactive,
// so a key, mouse button or pad trigger bound to "fire" reaches the one shown. Checked every
// frame: the kind flag is raised when the chosen weapon is enabled, after the scene is built.
class FireControlOfWeaponInHand : public Component {
public:
    Ref<GameObject> fireButton, handgunFireButton;

protected:
    void start() override { show(); }
    void update() override { show(); }

private:
    void show() {
        const bool pistol = MobileInputs::handgunSelected;
        if (fireButton->activeSelf() == pistol) fireButton->setActive(!pistol);
        if (handgunFireButton->activeSelf() != pistol) handgunFireButton->setActive(pistol);
    }
};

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
    GameObject& field =
        level::widget(w, "TouchField", hud, {{0.4f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& fieldImage = field.addComponent<Image>();
    fieldImage.color = {1, 1, 1, 0};  // invisible, but it catches the pointer
    auto& touch = field.addComponent<FixedTouchField>();

    out.body = buildPlayerBody(w, &root, hud, sceneController, position, yawDegrees);

    // Sight overlays behind the crosshair. The scope's eyepiece is a square as high as the
    // reference canvas; black bars reaching well past any screen edge surround it.
    GameObject& scope = level::widget(w, "ScopeOverlay", hud, RectTransform::stretch());
    image(w, "ScopeLens", scope, at({0.5f, 0.5f}, {0, 0}, {kLens, kLens}), Color::white())
        .getComponent<Image>()
        ->sprite = scopeLensPicture();
    const float bar = 4000, reach = kLens * 0.5f + bar * 0.5f - 4;  // 4 units over the lens edge
    image(w, "ScopeBarLeft", scope, at({0.5f, 0.5f}, {-reach, 0}, {bar, bar}), {0, 0, 0, 1});
    image(w, "ScopeBarRight", scope, at({0.5f, 0.5f}, {reach, 0}, {bar, bar}), {0, 0, 0, 1});
    image(w, "ScopeBarTop", scope, at({0.5f, 0.5f}, {0, reach}, {kLens, bar}), {0, 0, 0, 1});
    image(w, "ScopeBarBottom", scope, at({0.5f, 0.5f}, {0, -reach}, {kLens, bar}), {0, 0, 0, 1});
    scope.setActive(false);
    GameObject& reticle =
        image(w, "RedDotReticle", hud, at({0.5f, 0.5f}, {0, 0}, {16, 16}), Color::white(), false);
    reticle.getComponent<Image>()->sprite = redDotPicture();
    GameObject& cross =
        image(w, "CrossHair", hud, at({0.5f, 0.5f}, {0, 0}, {64, 64}), {1, 1, 1, 0.9f});
    cross.getComponent<Image>()->sprite = crossHairPicture();
    Camera& view = need(out.body.camera->getComponent<Camera>());
    out.weapons = buildWeapons(w, view, {cross, reticle, scope});

    GameObject& stick = level::widget(w, "MoveJoystick", hud, at({0, 0}, {260, 260}, {360, 360}));
    stick.addComponent<Image>().color = {1, 1, 1, 0.25f};
    auto& joystick = stick.addComponent<Joystick>();
    joystick.deadZone = 0.1f;

    // One fire control shows at a time, in the same place (FireControlOfWeaponInHand).
    auto& fire = level::button(w, "FireButton", hud, at({1, 0}, {-200, 260}, {220, 220}), "FIRE");
    auto& handgun =
        level::button(w, "HandgunFireButton", hud, at({1, 0}, {-200, 260}, {220, 220}), "FIRE");
    auto& fireSwitch = hud.addComponent<FireControlOfWeaponInHand>();
    fireSwitch.fireButton = fire.gameObject();
    fireSwitch.handgunFireButton = handgun.gameObject();
    auto& aim = level::button(w, "AimButton", hud, at({1, 0}, {-200, 520}, {160, 160}), "AIM");
    auto& reload = level::button(w, "ReloadButton", hud, at({1, 0}, {-420, 420}, {150, 150}), "R");
    auto& inspect =
        level::button(w, "InspectButton", hud, at({1, 1}, {-160, -245}, {210, 110}), "INSPECT");
    auto& jump = level::button(w, "JumpButton", hud, at({1, 0}, {-620, 140}, {150, 150}), "JUMP");

    // The magazine beside the fire control, the reload ring around the reload button, the
    // empty-magazine prompt below the crosshair, the health number beside the health bar
    // (RigReadout keeps them up to date).
    // Each on a dark plate, to read over the bright sand and sky.
    auto plate = [](Text& t) {
        auto& back = t.gameObject().addComponent<Image>();
        back.color = kReadoutPlate;
        back.raycastTarget = false;
    };
    Text& ammo = level::label(w, "AmmoText", hud, at({1, 0}, {-420, 250}, {200, 70}), "", 48);
    ammo.bold = true;
    plate(ammo);
    Text& prompt =
        level::label(w, "AmmoPromptText", hud, at({0.5f, 0.5f}, {0, -120}, {480, 64}), "", 40);
    prompt.bold = true;
    prompt.color = {1, 0.78f, 0.25f, 1};
    plate(prompt);
    prompt.gameObject().setActive(false);
    GameObject& ring = image(w, "ReloadRing", hud, at({1, 0}, {-420, 420}, {190, 190}),
                             {1, 0.78f, 0.25f, 0.95f}, false);
    auto& ringImage = need(ring.getComponent<Image>());
    ringImage.sprite = reloadRingPicture();
    ringImage.type = Image::Type::Filled;
    ringImage.fillMethod = Image::FillMethod::Radial360;
    Text& healthNumber = level::label(w, "HealthText", hud, at({0, 1}, {530, -58}, {120, 50}), "",
                                      36, TextAnchor::MiddleLeft);
    auto& readout = hud.addComponent<RigReadout>();
    readout.guns = out.weapons.guns;
    readout.ammoText = ammo;
    readout.ammoPrompt = prompt;
    readout.reloadRing = ringImage;
    readout.healthBar = need(out.body.healthBar->getComponent<Slider>());
    readout.healthFill =
        need(need(out.body.healthBar->findChild("HealthFill")).getComponent<Image>());
    readout.healthText = healthNumber;
    out.readout = readout;

    // Below the wallet, clear of it and of the inspect button.
    level::label(w, "SensitivityCaption", hud, at({1, 1}, {-560, -135}, {180, 50}), "Look speed",
                 30, TextAnchor::MiddleRight);
    GameObject& sens =
        level::widget(w, "SensitivitySlider", hud, at({1, 1}, {-240, -135}, {360, 100}));
    sens.addComponent<Image>().color = {1, 1, 1, 0};  // catches the finger; the slider draws itself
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
