// The player rig recipe.
#include "scenes/rig/PlayerRig.h"

#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/VectorIcon.h"
#include "player/FixedTouchField.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/level/LevelUi.h"
#include "scenes/rig/HudIcons.h"
#include "scenes/rig/JoystickZone.h"
#include "scenes/rig/SightPictures.h"
#include "scenes/rig/TouchLayout.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

namespace {

using level::at;

constexpr float kLens = 1080;  // the scope eyepiece's side, canvas units
constexpr Color kReadoutPlate{0.05f, 0.05f, 0.07f, 0.55f};
constexpr Color kControlFace{0.08f, 0.09f, 0.11f, 0.5f};
constexpr Color kFireFace{0.45f, 0.08f, 0.06f, 0.6f};

// A round touch control: a dark translucent face (the button catches the pointer over its
// whole square) with its icon, a child "<name>Icon", drawn at the size it is shown.
Button& iconButton(World& w, const std::string& name, GameObject& parent,
                   const RectTransform::Layout& l, std::vector<IconShape> shapes,
                   Color face = kControlFace) {
    GameObject& o = level::widget(w, name, parent, l);
    auto& back = o.addComponent<VectorIcon>();
    back.shapes = controlFace();
    back.padding = 0;
    back.outline = 0;
    back.color = face;
    GameObject& glyph = level::widget(w, name + "Icon", o, RectTransform::stretch());
    auto& icon = glyph.addComponent<VectorIcon>();
    icon.shapes = std::move(shapes);
    return o.addComponent<Button>();
}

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
    // Hit and kill markers over the crosshair; the vignette and blow arc under the controls.
    HudFeedback& feedback =
        buildHudFeedback(w, hud, view, need(out.body.healthBar->getComponent<Slider>()));
    feedback.guns = out.weapons.guns;
    out.feedback = feedback;

    // The floating joystick's catch area over its half of the screen, behind the controls;
    // TouchLayout shows it while the joystick floats.
    GameObject& zone =
        level::widget(w, "JoystickZone", hud, {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& zoneCatch = zone.addComponent<JoystickZone>();
    zone.setActive(false);

    GameObject& stick = level::widget(w, "MoveJoystick", hud, at({0, 0}, {260, 260}, {360, 360}));
    stick.addComponent<Image>().color = {1, 1, 1, 0.25f};
    auto& joystick = stick.addComponent<Joystick>();
    joystick.deadZone = 0.1f;
    zoneCatch.joystick = joystick;

    // One fire control shows at a time, in the same place (FireControlOfWeaponInHand).
    auto& fire = iconButton(w, "FireButton", hud, at({1, 0}, {-200, 260}, {220, 220}), fireIcon(),
                            kFireFace);
    auto& handgun = iconButton(w, "HandgunFireButton", hud, at({1, 0}, {-200, 260}, {220, 220}),
                               handgunFireIcon(), kFireFace);
    auto& fireSwitch = hud.addComponent<FireControlOfWeaponInHand>();
    fireSwitch.fireButton = fire.gameObject();
    fireSwitch.handgunFireButton = handgun.gameObject();
    auto& aim = iconButton(w, "AimButton", hud, at({1, 0}, {-200, 520}, {160, 160}), aimIcon());
    auto& reload =
        iconButton(w, "ReloadButton", hud, at({1, 0}, {-420, 420}, {150, 150}), reloadIcon());
    auto& inspect =
        iconButton(w, "InspectButton", hud, at({1, 0}, {-420, 600}, {150, 150}), inspectIcon());
    auto& jump = iconButton(w, "JumpButton", hud, at({1, 0}, {-620, 140}, {150, 150}), jumpIcon());
    auto& pause =
        iconButton(w, "PauseButton", hud, at({1, 1}, {-100, -170}, {150, 150}), pauseIcon());
    out.pauseButton = pause;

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

    // Last, so that its frame step reads this frame's joystick and look field.
    auto& mi = root.addComponent<MobileInputs>();
    mi.moveJoystick = joystick;
    mi.touchField = touch;
    out.controls = mi;

    fire.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->FireDown(); });
    fire.onRelease.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->FireUp(); });
    handgun.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->HandgunFire(); });
    aim.onClick.add(mi, &MobileInputs::Aim);
    reload.onClick.add(mi, &MobileInputs::Reload);
    inspect.onClick.add(mi, &MobileInputs::Spectate);
    jump.onPress.add([r = Ref<MobileInputs>(mi)](const PointerEventData&) { r->Jump(); });

    // Every touch target at least 9 mm on the glass, inside the safe area, clear of the
    // read-outs at the top and around the crosshair; the magazine and the reload ring grow and
    // move with the controls they belong to.
    auto& layout = hud.addComponent<TouchLayout>();
    auto slot = [&](GameObject& o, Vec2 corner, Vec2 offset, Vec2 size, bool target = true,
                    int follows = -1, bool fades = true) {
        layout.slots.push_back(
            {need(o.getComponent<RectTransform>()), corner, offset, size, target, follows, fades});
    };
    auto control = [&](GameObject& o) {
        const ControlSpec& c = touchControlSpec(o.name);
        slot(o, c.corner, c.offset, c.size);
    };
    control(stick);                                                            // 0
    control(fire.gameObject());                                                // 1
    slot(handgun.gameObject(), {1, 0}, {-200, 260}, {220, 220}, false, 1);     // fire's place
    control(aim.gameObject());                                                 // 3
    control(reload.gameObject());                                              // 4
    slot(ring, {1, 0}, {-420, 420}, {190, 190}, false, 4, false);              // round reload
    slot(ammo.gameObject(), {1, 0}, {-420, 250}, {200, 70}, false, 1, false);  // beside fire
    control(inspect.gameObject());
    control(jump.gameObject());
    control(pause.gameObject());
    layout.keepClear = TouchLayout::hudKeepClear();
    layout.lookField = need(field.getComponent<RectTransform>());
    layout.joystickZone = zone;
    out.layout = layout;
    return out;
}

}  // namespace horde::scenes
