// The touch controls: the dispatch of every button to every weapon kind, the pistol's guards,
// jump, the per-frame forwarding of joystick and look field, and the look sensitivity.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/SavedKeys.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/FixedTouchField.h"
#include "player/MobileInputs.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"
#include "player/SensitivityMainMenu.h"
#include "test_weapon_rig.h"

using namespace horde;

namespace {

class ControlsTest : public horde::test::WeaponWorld {
protected:
    Ref<MobileInputs> controls;
    Ref<PlayerMovement> body;
    Ref<MouseLook> look;
    Ref<Joystick> stick;
    Ref<FixedTouchField> field;
    static constexpr int kPlayerLayer = 8;

    static GameObject& widget(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = w.createObject(name, &parent);
        RectTransform::Layout l;
        l.anchorMin = l.anchorMax = {0, 0};
        l.anchoredPosition = at;
        l.sizeDelta = size;
        o.addComponent<RectTransform>(l);
        o.addComponent<Image>();
        return o;
    }
    // The rig's body on the ground, the look on the view camera, the HUD with the joystick
    // (left, centred at (200, 200), 300 px) and the look field (right half), then the controls.
    void buildRig() {
        wall("Ground", {0, -0.5f, 0}, {40, 1, 40});
        GameObject& p = world->createObject("Player", rig.get());
        p.layer = kPlayerLayer;
        p.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        auto& pm = p.addComponent<PlayerMovement>();
        pm.controller = need(p.getComponent<CharacterController>());
        pm.MySpeed = 5;
        pm.anim = p.addComponent<Animator>();
        pm.walkingsound = p.addComponent<AudioSource>();
        pm.groundCheck = world->createObject("GroundCheck", &p);
        pm.groundMask = kAllLayers & ~(1u << kPlayerLayer);  // not its own capsule
        GameObject& canvas = world->createObject("HUD");
        canvas.addComponent<Canvas>().referenceResolution = {1280, 720};
        auto& bar =
            widget(*world, "HealthBar", canvas, {640, 680}, {300, 20}).addComponent<Slider>();
        bar.setRange(0, 100);
        pm.slider = bar;
        pm.fill = need(world->find("HealthBar")->getComponent<Image>());
        body = pm;
        auto& ml = fpsCam->gameObject().addComponent<MouseLook>();
        ml.playerBody = p;
        ml.myMouseSensivity = 1;
        look = ml;
        stick = widget(*world, "Joystick", canvas, {200, 200}, {300, 300}).addComponent<Joystick>();
        field = widget(*world, "TouchField", canvas, {960, 360}, {640, 720})
                    .addComponent<FixedTouchField>();
        // The sensitivity slider: an absent saved value reads as its lowest, the look's 1.
        auto& sensitivity = widget(*world, "SensitivitySlider", canvas, {640, 40}, {300, 20})
                                .addComponent<Slider>();
        sensitivity.setRange(1, 10);
        auto& mi = rig->addComponent<MobileInputs>();
        mi.moveJoystick = stick;
        mi.touchField = field;
        mi.slider = sensitivity;
        controls = mi;
    }
    void press(void (MobileInputs::*op)()) {
        world->guard("button", [&] { ((*controls).*op)(); });
    }
};

// What a button press changed on the weapon in hand, as a short code: F fire held, A aim
// wanted, S a shot fired, R a reload running, I the inspect trigger set.
struct Probe {
    std::function<bool()> fire, aim, reloading, inspect;
    std::function<int()> ammo;
};
template <class W>
Probe probeOf(W& w) {
    Ref<W> r(w);
    Probe p;
    p.fire = [r] { return r->fireAxis; };
    p.aim = [r] { return r->aimAxis; };
    p.reloading = [r] {
        if constexpr (requires { r->reloading(); })
            return r->reloading();
        else
            return r->isReloading;
    };
    p.inspect = [r] { return r->anim->isTriggerSet("Inspect"); };
    p.ammo = [r] { return r->ammo(); };
    return p;
}

TEST_F(ControlsTest, EveryButtonReachesTheWeaponInHandByItsKindFlag) {
    using Op = void (MobileInputs::*)();
    struct Row {
        const char* name;
        Op op;
        const char* expected[5];  // none, Gun, Shotgun, Pistel, Rocket
    };
    const std::vector<Row> rows = {
        {"FireDown", &MobileInputs::FireDown, {"", "F", "F", "", "F"}},
        {"FireUp", &MobileInputs::FireUp, {"", "", "", "", ""}},
        {"HandgunFire", &MobileInputs::HandgunFire, {"", "", "", "S", ""}},
        {"Aim", &MobileInputs::Aim, {"", "A", "A", "A", "A"}},
        {"Reload", &MobileInputs::Reload, {"", "R", "R", "R", "R"}},
        {"Spectate", &MobileInputs::Spectate, {"", "I", "I", "I", "I"}},
    };
    for (int kind = 0; kind < 5; ++kind) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " kind " + std::to_string(kind));
            SetUp();
            buildRig();
            Probe p;
            switch (kind) {
                case 0:
                case 1: {
                    Gun& g = weapon<Gun>("m416", 30);
                    show(g);
                    p = probeOf(g);
                    break;
                }
                case 2: {
                    Shotgun& g = weapon<Shotgun>("shotgun", 8);
                    show(g);
                    p = probeOf(g);
                    break;
                }
                case 3: {
                    Pistel& g = weapon<Pistel>("pistel1", 12);
                    show(g);
                    p = probeOf(g);
                    break;
                }
                case 4: {
                    Rocket& g = weapon<Rocket>("rocket", 1);
                    GameObject& model = world->createObject("RocketModel", &g.gameObject());
                    model.addComponent<MeshRenderer>();
                    g.meshRenderer = model;
                    show(g);
                    p = probeOf(g);
                    break;
                }
            }
            world->step();
            if (kind == 0)  // no weapon enabled yet in this process: all four flags down
                MobileInputs::assultSelected = false;
            if (row.op == &MobileInputs::FireUp) press(&MobileInputs::FireDown);
            int ammo = p.ammo();
            press(row.op);
            std::string got;
            if (p.fire()) got += "F";
            if (p.aim()) got += "A";
            if (p.ammo() < ammo) got += "S";
            if (p.reloading()) got += "R";
            if (p.inspect()) got += "I";
            EXPECT_EQ(got, row.expected[kind]);
            if (row.op == &MobileInputs::Aim) {
                press(row.op);
                EXPECT_FALSE(p.aim());  // two taps return to the previous state
            }
        }
    }
}

TEST_F(ControlsTest, TheAimFlagFlipsDuringAReloadAndThePistolIgnoresTapsWhileReloading) {
    buildRig();
    Pistel& p = weapon<Pistel>("pistel1", 12);
    p.ironSight = true;
    show(p);
    world->step();
    press(&MobileInputs::Reload);
    press(&MobileInputs::Aim);
    EXPECT_TRUE(p.aimAxis);
    press(&MobileInputs::HandgunFire);
    EXPECT_EQ(p.ammo(), 12);
    world->step();
    EXPECT_FALSE(p.aiming());  // the controller decides: no aim while reloading
    world->runFor(2.8);
    press(&MobileInputs::HandgunFire);
    EXPECT_EQ(p.ammo(), 11);
    EXPECT_TRUE(p.aiming());
}

TEST_F(ControlsTest, AStaleKindFlagWithNothingInHandDoesNothingAndJumpStillWorks) {
    buildRig();
    world->runFor(0.2);
    ASSERT_TRUE(body->grounded());
    MobileInputs::rocketSelected = true;  // left over from the previous level's launcher
    for (auto op : {&MobileInputs::FireDown, &MobileInputs::FireUp, &MobileInputs::Aim,
                    &MobileInputs::Reload, &MobileInputs::Spectate, &MobileInputs::HandgunFire})
        press(op);
    press(&MobileInputs::Jump);
    EXPECT_NEAR(body->fallVelocity().y, 6.26f, 0.01f);
    world->runFor(0.2);
    ASSERT_FALSE(body->grounded());
    float vy = body->fallVelocity().y;
    press(&MobileInputs::Jump);  // airborne: nothing
    EXPECT_FLOAT_EQ(body->fallVelocity().y, vy);
}

// The flag names a kind, and the button reaches the controller of that kind, not merely the
// first weapon on the rig; each raised flag gets the call.
TEST_F(ControlsTest, TheFlagChoosesTheControllerOfItsKindAmongTheWeaponsShown) {
    buildRig();
    Pistel& pistol = weapon<Pistel>("pistel1", 12);  // first below the rig
    Gun& rifle = weapon<Gun>("m416", 30);
    Shotgun& shotgun = weapon<Shotgun>("shotgun", 8);
    show(pistol);
    show(shotgun);
    show(rifle);  // enabled last: its flag alone is raised
    world->step();
    ASSERT_TRUE(MobileInputs::assultSelected);
    ASSERT_FALSE(MobileInputs::handgunSelected || MobileInputs::shotgunSelected);
    press(&MobileInputs::FireDown);
    press(&MobileInputs::Aim);
    press(&MobileInputs::HandgunFire);
    EXPECT_TRUE(rifle.fireAxis && rifle.aimAxis);
    EXPECT_FALSE(shotgun.fireAxis || shotgun.aimAxis);
    EXPECT_FALSE(pistol.aimAxis);
    EXPECT_EQ(pistol.ammo(), 12) << "the handgun flag is down";

    MobileInputs::shotgunSelected = true;  // two flags raised by hand: both get the call
    press(&MobileInputs::Aim);
    EXPECT_FALSE(rifle.aimAxis);
    EXPECT_TRUE(shotgun.aimAxis);
    EXPECT_FALSE(pistol.aimAxis);
}

// With nothing in hand (the weapons hidden after a win), a button looks up only the kinds it
// can reach: it stops at the missing weapon for those and completes for the others.
TEST_F(ControlsTest, AButtonLooksUpOnlyTheKindsItReaches) {
    using Op = void (MobileInputs::*)();
    const Op ops[] = {&MobileInputs::FireDown, &MobileInputs::FireUp, &MobileInputs::HandgunFire,
                      &MobileInputs::Aim,      &MobileInputs::Reload, &MobileInputs::Spectate};
    struct Row {
        std::optional<WeaponKind> kind;
        const char* completes;  // per op above: y completed, - stopped at the missing weapon
    };
    const Row rows[] = {{std::nullopt, "yyyyyy"},
                        {WeaponKind::Assult, "--y---"},
                        {WeaponKind::Shotgun, "--y---"},
                        {WeaponKind::Handgun, "yy----"},
                        {WeaponKind::Rocket, "--y---"}};
    buildRig();
    world->step();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.completes);
        MobileInputs::selectWeaponKind(row.kind);
        std::string got;
        for (Op op : ops) got += world->guard("button", [&] { ((*controls).*op)(); }) ? 'y' : '-';
        EXPECT_EQ(got, row.completes);
    }
}

TEST_F(ControlsTest, EveryFrameTheJoystickMovesTheBodyAndTheLookFieldTurnsTheView) {
    buildRig();
    world->step();
    auto& input = world->service<Input>();
    input.pushPointerDown(0, {200, 200});
    input.pushPointerDown(1, {900, 300});
    world->step();
    input.pushPointerMove(0, {200, 420});  // up on the screen: forward, beyond the rim
    input.pushPointerMove(1, {930, 290});
    world->step();
    EXPECT_NEAR(body->MoveAxis.x, 0, 1e-4);
    EXPECT_NEAR(body->MoveAxis.y, 1, 1e-4);
    EXPECT_EQ(look->RotateAxis, (Vec2{30, -10}));
    world->step();
    EXPECT_EQ(look->RotateAxis, (Vec2{0, 0}));  // held still
    Vec3 before = body->gameObject().position();
    world->runFor(0.5);
    EXPECT_GT(distance(body->gameObject().position(), before), 2);
    input.pushPointerUp(0, {200, 420});
    world->step();
    EXPECT_EQ(body->MoveAxis, (Vec2{0, 0}));
}

// The sensitivity over the real save file: the level's start-up and slider, the menu's slider.
class SensitivityTest : public horde::test::GameTestWorld {
protected:
    float lookStart = 7;  // the look's value before the start-up sets it
    void SetUp() override {
        GameTestWorld::SetUp();
        scenes.add("Level", [this](World& w) {
            GameObject& rig = w.createObject("PlayerRig");
            auto& look = w.createObject("Camera", &rig).addComponent<MouseLook>();
            look.myMouseSensivity = lookStart;
            look.playerBody = rig;
            GameObject& canvas = w.createObject("HUD");
            canvas.addComponent<Canvas>();
            auto& s = w.createObject("SensitivitySlider", &canvas).addComponent<Slider>();
            s.setRange(0.5f, 10);
            auto& mi = rig.addComponent<MobileInputs>();
            mi.slider = s;
            mi.moveJoystick.leaveEmpty();  // no body to move: the per-frame forwarding ends there
            s.onValueChanged.add(mi, &MobileInputs::SetSensitivity);
        });
        scenes.add("Menu", [](World& w) {
            GameObject& o = w.createObject("SensitivityPanel");
            o.setActive(false);
            auto& s = w.createObject("MenuSlider", &o).addComponent<Slider>();
            s.setRange(0.5f, 10);
            auto& m = o.addComponent<SensitivityMainMenu>();
            m.slider = s;
            s.onValueChanged.add(m, &SensitivityMainMenu::SetSensitivity);
        });
    }
    Slider& slider(const char* name) {
        return need(need(world->find(name)).getComponent<Slider>());
    }
    MouseLook& look() { return need(world->findObjectOfType<MouseLook>()); }
};

TEST_F(SensitivityTest, TheLevelSliderTakesTheSavedValueClampedAndTheLookTakesItOneSecondLater) {
    struct Case {
        bool saved;
        float value, slider;
    };
    for (const Case& c :
         {Case{false, 0, 0.5f}, Case{true, 3, 3}, Case{true, 50, 10}, Case{true, 2, 2}}) {
        SCOPED_TRACE(c.value);
        TearDown();
        SetUp();
        if (c.saved) keys::write(*store, keys::SensitivityValue, c.value);
        start("Level");
        world->step();
        EXPECT_FLOAT_EQ(slider("SensitivitySlider").value(), c.slider);
        world->runFor(0.95);
        EXPECT_FLOAT_EQ(look().myMouseSensivity, lookStart);
        world->runFor(0.1);
        EXPECT_FLOAT_EQ(look().myMouseSensivity, c.slider);
        EXPECT_FLOAT_EQ(savedFloat(keys::SensitivityValue),
                        c.saved ? c.value : 0);  // start-up writes nothing
    }
}

TEST_F(SensitivityTest, MovingTheLevelSliderAppliesAndSavesAndTheMenuSliderOnlySaves) {
    keys::write(*store, keys::SensitivityValue, 6);
    start("Level");
    world->runFor(1.5);
    slider("SensitivitySlider").setValue(4);
    EXPECT_FLOAT_EQ(look().myMouseSensivity, 4);
    EXPECT_FLOAT_EQ(savedFloat(keys::SensitivityValue), 4);

    world->loadScene("Menu");
    world->step();
    for (GameObject* o : world->objects())
        if (o->name == "SensitivityPanel") o->setActive(true);
    EXPECT_FLOAT_EQ(slider("MenuSlider").value(), 4);
    EXPECT_FLOAT_EQ(savedFloat(keys::SensitivityValue), 4);
    slider("MenuSlider").setValue(9);
    EXPECT_FLOAT_EQ(savedFloat(keys::SensitivityValue), 9);

    world->loadScene("Level");  // the next level reads it
    world->step();
    world->runFor(1.1);
    EXPECT_FLOAT_EQ(look().myMouseSensivity, 9);
}

}  // namespace
