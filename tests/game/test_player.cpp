// The player's body on a fixture scene with real physics: walking, footsteps, gravity and jump,
// blows by tag, death requests, the blood flash, the health bar and the look.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/PlayerManager.h"
#include "levels/SceneController.h"
#include "levels/Statics.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/BloodPanelDamageIndicator.h"
#include "player/MobileInputs.h"
#include "player/MouseLook.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"

namespace horde {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlayerLayer = 8;

AnimatorControllerRef bodyAnimations() {
    AnimatorControllerDef d;
    d.name = "Body";
    d.parameters = {{"Walk", ParameterType::Bool, false}};
    AnimatorLayerDef l;
    l.name = "Base";
    l.states = {{"Idle", 1, true}, {"Walk", 0.8f, true}};
    l.transitions = {{"Idle", "Walk", {{"Walk", true}}}, {"Walk", "Idle", {{"Walk", false}}}};
    d.layers = {l};
    return AnimatorController::make(d);
}

// Ground 40 m square with its top at y 0, a raised block to walk off, a level controller with
// its death display, and the body: capsule, feet point, footsteps, health bar, blood panel,
// and a camera under a holder turned so that a pitch of 90 looks level.
struct PlayerTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    Ref<GameObject> body, bloodPanel, diePanel, camera;
    Ref<PlayerMovement> movement;
    Ref<SceneController> level;
    Ref<AudioSource> footsteps;
    Ref<Animator> animator;
    Ref<Slider> bar;
    Ref<Image> fill;
    Ref<MouseLook> look;

    void SetUp() override {
        levels::resetStatics();
        scenes.add("Level", [this](World& w) { build(w); });
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Level"));
    }
    void build(World& w) {
        GameObject& ground = w.createObject("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3{40, 1, 40});
        GameObject& block = w.createObject("Block");
        block.setPosition({0, 1.5f, 10});  // top at y 3, from z 5 to 15
        block.addComponent<BoxCollider>(Vec3{10, 3, 10});

        GameObject& c = w.createObject("LevelController");
        level = c.addComponent<SceneController>();
        level->killsText.leaveEmpty();  // no HUD here: the kill check ends at its first step
        diePanel = w.createObject("DiePanel");
        diePanel->setActive(false);
        level->diePanel = diePanel;
        level->weapons = w.createObject("Weapons");
        level->cameraUI = w.createObject("CameraUI");

        GameObject& b = w.createObject("Player");
        body = b;
        b.layer = kPlayerLayer;
        auto& cc = b.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        auto& m = b.addComponent<PlayerMovement>();
        movement = m;
        m.controller = cc;
        m.MySpeed = 5;
        m.groundMask = 1u << 0;
        m.groundCheck = w.createObject("GroundCheck", &b);
        footsteps = b.addComponent<AudioSource>();
        footsteps->clip = makeClip("footsteps", 0.6f);
        footsteps->loop = true;
        m.walkingsound = footsteps;
        animator = b.addComponent<Animator>(bodyAnimations());
        m.anim = animator;
        b.addComponent<PlayerManager>().player = b;

        GameObject& hud = w.createObject("HealthBar");
        bar = hud.addComponent<Slider>(Slider::Settings{0, 100, false, 100});
        fill = w.createObject("Fill", &hud).addComponent<Image>();
        m.slider = bar;
        m.fill = fill;
        m.gradientHealthbar = Gradient({{0, Color::red()}, {1, Color::green()}});

        GameObject& panel = w.createObject("BloodPanel");
        panel.addComponent<BloodPanelDamageIndicator>().image = panel;
        panel.setActive(false);
        bloodPanel = panel;
        m.bloodPanelDamageIndicator = panel;
        m.sceneController = level;

        GameObject& holder = w.createObject("CameraHolder", &b);
        holder.setLocalPosition({0, 1.6f, 0});
        holder.setLocalRotation(Quat::angleAxis(-90, Vec3::right()));
        GameObject& cam = w.createObject("Camera", &holder);
        camera = cam;
        look = cam.addComponent<MouseLook>();
        look->playerBody = b;
        look->myMouseSensivity = 2;
    }
    void settle() { world->runFor(0.5); }
    // A striking volume with `tag` switched on around the body's chest for three frames (two
    // physics steps at least): one contact.
    void strike(const std::string& tag) {
        GameObject& hand = world->createObject("Hand");
        hand.tag = tag;
        hand.setPosition(body->position() + Vec3{0, 1, 0});
        hand.addComponent<SphereCollider>(0.3f).setTrigger(true);
        world->run(3);
        world->destroy(hand);
    }
    int deathRequests() const { return level->runningRoutines("HideWeapons"); }
};

TEST_F(PlayerTest, WalksByMoveAxisInItsOwnFrameAtThreeMetresPerSecondWhileAiming) {
    struct Case {
        const char* name;
        float yaw;  // degrees, the body's heading
        Vec2 axis;
        int aiming;
        Vec3 perSecond;  // expected displacement over one second
    };
    const float s = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"forward", 0, {0, 1}, 0, {0, 0, 5}},
        {"forward turned right", 90, {0, 1}, 0, {5, 0, 0}},
        {"right turned right", 90, {1, 0}, 0, {0, 0, -5}},
        {"back left half way", 0, {-s, -s}, 0, {-5 * s, 0, -5 * s}},
        {"aiming", 0, {0, 1}, 1, {0, 0, 3}},
        {"aiming sideways", 90, {1, 0}, 1, {0, 0, -3}},
        {"scope flag alone does not slow", 0, {0, 1}, 0, {0, 0, 5}},
    };
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->setPositionAndRotation({0, 0, -10}, Quat::angleAxis(c.yaw, Vec3::up()));
        Gun::isAimingInt = c.aiming;
        Gun::scopeSensivityInt = c.aiming ? 0 : 2;
        world->step();
        const Vec3 from = body->position();
        movement->MoveAxis = c.axis;
        world->runFor(1);
        movement->MoveAxis = {};
        const Vec3 moved = body->position() - from;
        EXPECT_NEAR(moved.x, c.perSecond.x, 0.1f);
        EXPECT_NEAR(moved.z, c.perSecond.z, 0.1f);
        EXPECT_NEAR(moved.y, 0, 0.05f);
        EXPECT_FLOAT_EQ(movement->currentSpeed(), c.aiming ? 3.0f : 5.0f);
    }
}

TEST_F(PlayerTest, FootstepsAndWalkStateComeAndGoTogether) {
    settle();
    EXPECT_FALSE(footsteps->isPlaying());
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_EQ(animator->currentState(0), "Idle");

    movement->MoveAxis = {0, 1};
    world->step();
    EXPECT_TRUE(footsteps->isPlaying());
    EXPECT_TRUE(animator->getBool("Walk"));
    EXPECT_EQ(animator->currentState(0), "Walk");

    // While the sound plays, "Walk" is left alone, even if something else cleared it.
    animator->setBool("Walk", false);
    world->run(10);
    EXPECT_FALSE(animator->getBool("Walk"));
    animator->setBool("Walk", true);

    movement->MoveAxis = {};
    world->step();
    EXPECT_TRUE(footsteps->isPaused());
    EXPECT_FALSE(animator->getBool("Walk"));
    world->step();
    EXPECT_EQ(animator->currentState(0), "Idle");

    // Off a ledge with the input held: airborne, so the steps pause and "Walk" goes false.
    body->setPosition({0, 3, 6});  // on the block, 1 m from its near edge at z 5
    settle();
    movement->MoveAxis = {0, -1};
    world->step();
    ASSERT_TRUE(footsteps->isPlaying());
    for (int i = 0; i < 60 && movement->grounded(); ++i) world->step();
    ASSERT_FALSE(movement->grounded());
    EXPECT_FALSE(footsteps->isPlaying());
    EXPECT_FALSE(animator->getBool("Walk"));
    // Back on the ground, walking on: both come back.
    world->runFor(1.5);
    EXPECT_TRUE(movement->grounded());
    EXPECT_TRUE(footsteps->isPlaying());
    EXPECT_TRUE(animator->getBool("Walk"));
}

TEST_F(PlayerTest, FallsLandsAtMinusTwoAndJumpsAboutTwoMetresOnlyFromTheGround) {
    body->setPosition({0, 5, 0});
    world->step();
    EXPECT_FALSE(movement->grounded());
    world->runFor(0.5);
    EXPECT_LT(body->position().y, 4.0f);
    EXPECT_LT(movement->fallVelocity().y, -3.0f);
    world->runFor(1);
    ASSERT_TRUE(movement->grounded());
    // Standing: each frame starts again from -2 m/s, then gravity acts once.
    EXPECT_NEAR(movement->fallVelocity().y, -2 - 9.8f * kFrame, 1e-4f);
    EXPECT_NEAR(body->position().y, 0, 0.05f);

    const float floor = body->position().y;
    movement->Jump();
    EXPECT_NEAR(movement->fallVelocity().y, std::sqrt(2 * 2 * 9.8f), 1e-4f);
    float peak = floor;
    bool jumpedInAir = false;
    for (int i = 0; i < 120; ++i) {
        world->step();
        peak = std::max(peak, body->position().y);
        if (!jumpedInAir && body->position().y > floor + 1.5f) {
            const float before = movement->fallVelocity().y;
            movement->Jump();  // airborne: nothing
            EXPECT_FLOAT_EQ(movement->fallVelocity().y, before);
            jumpedInAir = true;
        }
    }
    EXPECT_TRUE(jumpedInAir);
    EXPECT_NEAR(peak - floor, 2.0f, 0.1f);
    EXPECT_TRUE(movement->grounded());
    EXPECT_NEAR(body->position().y, floor, 0.05f);
}

// The ground test at the feet still reaches the floor for a few frames after a launch: a
// second tap then must not launch again (it would lift the body some 2.4 m).
TEST_F(PlayerTest, ASecondJumpTapWhileStillRisingFromTheGroundLiftsNoHigher) {
    body->setPosition({0, 0.5f, 0});
    settle();
    ASSERT_TRUE(movement->grounded());
    const float floor = body->position().y;
    auto peakOf = [&](int secondTapAfter) {
        movement->Jump();
        float peak = floor;
        for (int f = 1; f <= 120; ++f) {
            world->step();
            if (f == secondTapAfter) {
                EXPECT_TRUE(movement->grounded()) << "the tap must come while the feet still touch";
                const float before = movement->fallVelocity().y;
                movement->Jump();
                EXPECT_FLOAT_EQ(movement->fallVelocity().y, before);
            }
            peak = std::max(peak, body->position().y);
        }
        EXPECT_TRUE(movement->grounded());
        return peak - floor;
    };
    const float single = peakOf(0);
    EXPECT_NEAR(single, 2.0f, 0.1f);
    for (int after : {1, 2, 3, 4}) {
        SCOPED_TRACE(after);
        EXPECT_NEAR(peakOf(after), single, 0.01f);
    }
}

TEST_F(PlayerTest, BlowsTakeHealthByTagAndShowTheBloodPanel) {
    struct Case {
        const char* tag;
        float loss;
    };
    const std::vector<Case> cases = {{"zombie1", 2},  {"zombie2", 4},  {"zombie3", 6},
                                     {"zombie4", 12}, {"zombie5", 40}, {"EnemyAttackFist", 0},
                                     {"Untagged", 0}, {"zombie6", 0}};
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        movement->health = 100;
        bloodPanel->setActive(false);
        strike(c.tag);
        EXPECT_FLOAT_EQ(movement->health, 100 - c.loss);
        EXPECT_EQ(bloodPanel->activeSelf(), c.loss > 0);
        world->step();
    }
    // The bar follows health; its colour comes from the gradient at the bar's fraction.
    movement->health = 25;
    world->step();
    EXPECT_FLOAT_EQ(bar->value(), 25);
    EXPECT_NEAR(fill->color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(fill->color.g, 0.25f, 1e-5f);
}

TEST_F(PlayerTest, ThreeHeavyBlowsKillAndDeathIsRequestedEveryFrameAfter) {
    settle();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(deathRequests(), 0);
        strike("zombie5");
        world->runFor(0.5);
    }
    EXPECT_FLOAT_EQ(movement->health, -20);
    EXPECT_TRUE(diePanel->activeSelf());
    // Each frame asks again (each request starts the 1.2 s weapons hide of its own).
    const int sofar = deathRequests();
    EXPECT_GE(sofar, 31);
    world->run(10);
    EXPECT_EQ(deathRequests(), sofar + 10);
    diePanel->setActive(false);
    world->step();
    EXPECT_TRUE(diePanel->activeSelf());
    // Walking goes on while dead.
    const Vec3 from = body->position();
    movement->MoveAxis = {0, 1};
    world->runFor(0.5);
    EXPECT_GT(body->position().z - from.z, 2.0f);
    // The bar stops at its minimum.
    EXPECT_FLOAT_EQ(bar->value(), 0);

    // Exactly 0 counts as dead as well.
    movement->health = 0.5f;
    movement->TakeDamage(0.5f);
    world->runFor(2);  // older requests have ended their 1.2 s wait
    EXPECT_EQ(deathRequests(), 72);
}

TEST_F(PlayerTest, BloodFlashHidesPointFourSecondsAfterItWasShown) {
    settle();
    strike("zombie1");
    const double shown = world->time().time();
    ASSERT_TRUE(bloodPanel->activeSelf());
    world->runFor(0.2);
    strike("zombie2");  // a second blow while the panel is up
    EXPECT_FLOAT_EQ(movement->health, 94);
    while (bloodPanel->activeSelf() && world->time().time() < shown + 1) world->step();
    EXPECT_NEAR(world->time().time(), shown + 0.4, 1.5 * kFrame);
    // A later blow shows it again, for another 0.4 s.
    world->runFor(0.3);
    strike("zombie3");
    EXPECT_TRUE(bloodPanel->activeSelf());
    world->runFor(0.3);
    EXPECT_TRUE(bloodPanel->activeSelf());
    world->runFor(0.15);
    EXPECT_FALSE(bloodPanel->activeSelf());
}

TEST_F(PlayerTest, FistCounterTakesTenPerFistOnly) {
    auto& counter = body->addComponent<PlayerHealth>();
    settle();
    strike("EnemyAttackFist");
    strike("zombie5");
    strike("EnemyAttackFist");
    EXPECT_FLOAT_EQ(counter.playerHealth, 80);
    EXPECT_FLOAT_EQ(movement->health, 60) << "the body itself knows no fist";
}

TEST_F(PlayerTest, LookPitchStaysInRangeAndTurnsTheBody) {
    settle();
    EXPECT_FLOAT_EQ(look->pitch(), 90);
    // Pitch 90 under the holder looks level, along the body's forward.
    EXPECT_NEAR(camera->forward().y, 0, 1e-5f);
    EXPECT_NEAR(camera->forward().z, 1, 1e-5f);

    look->RotateAxis = {0, 30};  // up: 30 px x 2 / 60 = 1 degree a frame
    world->run(30);
    EXPECT_NEAR(look->pitch(), 60, 1e-3f);
    EXPECT_NEAR(camera->forward().y, std::sin(30 * kDeg2Rad), 1e-4f);
    look->RotateAxis = {0, 100000};
    world->run(5);
    EXPECT_FLOAT_EQ(look->pitch(), 0);
    EXPECT_NEAR(camera->forward().y, 1, 1e-4f);
    look->RotateAxis = {0, -100000};
    world->run(5);
    EXPECT_FLOAT_EQ(look->pitch(), 180);
    EXPECT_NEAR(camera->forward().y, -1, 1e-4f);

    // Dragging right turns the body right about its own up: 60 degrees in a second.
    look->RotateAxis = {30, 0};
    world->runFor(1);
    look->RotateAxis = {};
    EXPECT_NEAR(body->forward().x, std::sin(60 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(body->forward().z, std::cos(60 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(body->up().y, 1, 1e-5f);

    // Switched off and on again, the camera looks level again.
    camera->setActive(false);
    camera->setActive(true);
    world->step();
    EXPECT_FLOAT_EQ(look->pitch(), 90);
}

// A drag of 300 px right and 150 px up, spread over half a second of frames: 300 x 2 / 60 =
// 10 degrees of yaw and 5 of pitch at every frame rate (what 60 fps gave before); nothing while
// the game clock is stopped.
TEST_F(PlayerTest, TheSameDragTurnsTheSameAngleAtAnyFrameRate) {
    settle();
    auto yaw = [&] { return std::atan2(body->forward().x, body->forward().z) / kDeg2Rad; };
    struct Case {
        int fps;
        float timeScale;
        float turn;  // degrees of yaw expected
    };
    for (const Case& c : std::vector<Case>{{30, 1, 10}, {60, 1, 10}, {120, 1, 10}, {60, 0, 0}}) {
        SCOPED_TRACE(c.fps);
        camera->setActive(false);
        camera->setActive(true);  // back to pitch 90
        const float before = yaw();
        world->time().setTimeScale(c.timeScale);
        const int frames = c.fps / 2;
        look->RotateAxis = {300.0f / frames, 150.0f / frames};
        for (int f = 0; f < frames; ++f) world->step(1.0 / c.fps);
        look->RotateAxis = {};
        world->time().setTimeScale(1);
        EXPECT_NEAR(yaw() - before, c.turn, 1e-3f);
        EXPECT_NEAR(look->pitch(), 90 - c.turn / 2, 1e-3f);
    }
}

TEST_F(PlayerTest, LookTurnsAtHalfSensitivityWhileAimingWithAnySight) {
    struct Case {
        int scope;
        float factor;
    };
    settle();
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 0.5f}, {2, 0.5f}, {3, 1}}) {
        SCOPED_TRACE(c.scope);
        Gun::scopeSensivityInt = c.scope;
        camera->setActive(false);
        camera->setActive(true);  // back to pitch 90
        look->RotateAxis = {0, 30};
        world->run(10);
        look->RotateAxis = {};
        EXPECT_FLOAT_EQ(look->sensitivity(), 2 * c.factor);
        EXPECT_NEAR(look->pitch(), 90 - 10 * c.factor, 1e-3f);
    }
}

}  // namespace
}  // namespace horde
