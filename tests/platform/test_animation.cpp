// Animation state machines: triggers, bools, play, layers, exit times and animation events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

// A weapon-like machine: Idle (looping) with Fire and Inspect that return to Idle at their end,
// Aim on a bool, and a second layer for a locked slide.
AnimatorControllerDef weaponDef() {
    AnimatorControllerDef d;
    d.name = "Weapon";
    d.parameters = {{"Aim", ParameterType::Bool},
                    {"Inspect", ParameterType::Trigger},
                    {"Unused", ParameterType::Trigger},
                    {"Slide", ParameterType::Bool}};
    AnimatorLayerDef base;
    base.name = "Base";
    base.states = {{"Idle", 2, true},
                   {"Fire", 0.25f, false, 1, {{0, "flash"}, {0.1f, "shell"}}},
                   {"Inspect", 1, false, 1, {}},
                   {"Aim", 1, true, 1, {}}};
    base.transitions = {
        {"Idle", "Inspect", {{"Inspect"}}}, {"Idle", "Aim", {{"Aim", true}}},
        {"Aim", "Idle", {{"Aim", false}}},  {"Fire", "Idle", {}, true, 1},
        {"Inspect", "Idle", {}, true, 1},
    };
    AnimatorLayerDef slide;
    slide.name = "Slide";
    slide.weight = 0;
    slide.states = {{"Normal", 1, true}, {"Locked", 1, true}};
    slide.transitions = {{"Normal", "Locked", {{"Slide", true}}},
                         {"Locked", "Normal", {{"Slide", false}}}};
    d.layers = {base, slide};
    return d;
}

struct AnimScene : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    std::vector<std::string> events;
    Animator* anim = nullptr;

    void build(const AnimatorControllerDef& def) {
        anim = &world.createObject("Model").addComponent<Animator>(AnimatorController::make(def));
        for (const char* name : {"flash", "shell", "hit", "swing"})
            anim->bindEvent(name, [this, name] { events.push_back(name); });
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(AnimScene, TriggerStaysSetUntilATransitionConsumesIt) {
    build(weaponDef());
    anim->play("Fire", 0);
    anim->setTrigger("Inspect");  // Fire has no transition on it: it waits
    anim->setTrigger("Unused");   // no transition anywhere: it stays set for good
    world.step();
    EXPECT_EQ(anim->currentState(0), "Fire");
    EXPECT_TRUE(anim->isTriggerSet("Inspect"));
    world.runFor(0.25);  // Fire ends, Idle takes the trigger at its next frame
    world.step();
    EXPECT_EQ(anim->currentState(0), "Inspect");
    EXPECT_FALSE(anim->isTriggerSet("Inspect"));
    EXPECT_TRUE(anim->isTriggerSet("Unused"));
    world.runFor(1.1);
    EXPECT_EQ(anim->currentState(0), "Idle");  // consumed once: no second inspect
    anim->resetTrigger("Unused");
    EXPECT_FALSE(anim->isTriggerSet("Unused"));
}

TEST_F(AnimScene, PlayRestartsAStateFromItsStartAndUnknownNamesChangeNothing) {
    build(weaponDef());
    anim->play("Fire", 0);
    world.run(6);  // 0.1 s
    EXPECT_EQ(take(), (Names{"flash", "shell"}));
    EXPECT_NEAR(anim->normalizedTime(0), 0.4f, 1e-4f);
    uint64_t serial = anim->stateSerial(0);

    anim->play("Fire", 0);  // the state playing: restarted
    EXPECT_EQ(anim->stateTime(0), 0);
    EXPECT_EQ(anim->stateSerial(0), serial + 1);
    world.step();
    EXPECT_EQ(take(), (Names{"flash"}));  // the event at the very start fires again

    anim->play("NoSuchState", 0);
    anim->play("Fire", 7);
    anim->play("Locked", 0);  // on the other layer only
    anim->setBool("NoSuchBool", true);
    anim->setTrigger("Aim");  // a bool, not a trigger
    EXPECT_EQ(anim->currentState(0), "Fire");
    EXPECT_FALSE(anim->getBool("Aim"));
    EXPECT_EQ(anim->currentState(1), "Normal");

    anim->play("Locked");  // layer -1: the first layer with it
    EXPECT_EQ(anim->currentState(1), "Locked");
    anim->play("Inspect", 0, 0.5f);
    EXPECT_NEAR(anim->stateTime(0), 0.5, 1e-9);
}

TEST_F(AnimScene, EventsFireOncePerPassAlsoWhenALongFrameJumpsPastThem) {
    AnimatorControllerDef d;
    d.parameters = {{"Attack", ParameterType::Bool}};
    AnimatorLayerDef l;
    l.states = {{"Run", 1, true},
                {"Attack", 1, true, 1, {{0.3f, "hit"}, {0.8f, "swing"}}},
                {"Fall", 0.5f, false, 1, {{0.5f, "swing"}}}};
    l.transitions = {{"Run", "Attack", {{"Attack", true}}}};
    d.layers = {l};
    build(d);
    anim->setBool("Attack", true);
    world.runFor(1.0);
    EXPECT_EQ(take(), (Names{"hit", "swing"}));
    world.step(2.6);  // at 1.0 + 2.6: passes 0.3 and 0.8 of two more loops, then 0.3 of a third
    EXPECT_EQ(take(), (Names{"hit", "swing", "hit", "swing", "hit"}));
    world.step(0.25);  // at 3.85
    EXPECT_EQ(take(), (Names{"swing"}));
    world.step(0);
    EXPECT_TRUE(take().empty());

    // A non-looping state fires its end event once, however long it is held afterwards.
    anim->play("Fall", 0);
    world.step(10);
    world.step(10);
    EXPECT_EQ(take(), (Names{"swing"}));
    EXPECT_EQ(anim->currentState(0), "Fall");
    EXPECT_NEAR(anim->normalizedTime(0), 40, 1e-3);
}

TEST_F(AnimScene, BoolsLayersAndExitTimesDriveTheStates) {
    build(weaponDef());
    EXPECT_EQ(anim->currentState(0), "Idle");
    EXPECT_EQ(anim->getLayerWeight(1), 0);
    anim->setBool("Aim", true);
    world.step();
    EXPECT_EQ(anim->currentState(0), "Aim");
    anim->setBool("Aim", false);
    world.step();
    EXPECT_EQ(anim->currentState(0), "Idle");

    anim->setBool("Slide", true);
    anim->setLayerWeight(1, 3);
    world.step();
    EXPECT_EQ(anim->currentState(1), "Locked");
    EXPECT_EQ(anim->getLayerWeight(1), 1);
    EXPECT_EQ(anim->currentState(0), "Idle");  // layers move independently

    // The rest of a frame that crosses an exit time is spent in the next state.
    anim->play("Fire", 0);
    world.step(0.3);
    EXPECT_EQ(anim->currentState(0), "Idle");
    EXPECT_NEAR(anim->stateTime(0), 0.05, 1e-6);

    // Disabled, the machine holds still.
    anim->setEnabled(false);
    anim->play("Fire", 0);
    world.run(30);
    EXPECT_EQ(anim->currentState(0), "Fire");
    EXPECT_EQ(anim->stateTime(0), 0);
}

TEST_F(AnimScene, EventsCallBoundComponentsAndSkipDestroyedOnes) {
    struct Attack : Component {
        int on = 0;
        void activateAttack() { ++on; }
    };
    AnimatorControllerDef d;
    AnimatorLayerDef l;
    l.states = {{"Attack", 1, true, 1, {{0.5f, "activateAttack"}}}};
    d.layers = {l};
    auto& model = world.createObject("Model");
    auto& a = model.addComponent<Animator>(AnimatorController::make(d));
    auto& first = model.addComponent<Attack>();
    auto& second = world.createObject("Other").addComponent<Attack>();
    a.bindEvent("activateAttack", first, &Attack::activateAttack);
    a.bindEvent("activateAttack", second, &Attack::activateAttack);
    world.runFor(0.6);
    EXPECT_EQ(first.on, 1);
    EXPECT_EQ(second.on, 1);
    world.destroy(second.gameObject());
    world.runFor(1.0);
    EXPECT_EQ(first.on, 2);
}

// A state's exit events come however it is left: a transition cutting it short (in order with
// the events passed that frame), play() of another state or of itself, a transition from any
// state back into it; never at a loop's wrap, and not from a controller that was replaced.
TEST_F(AnimScene, ExitEventsComeWheneverTheStateIsLeft) {
    AnimatorControllerDef d;
    d.parameters = {{"Attack", ParameterType::Bool}, {"Again", ParameterType::Trigger}};
    AnimatorLayerDef l;
    l.states = {{"Run", 1, true},
                {"Attack", 1, true, 1, {{0.3f, "hit"}, {0.8f, "swing"}}, {"flash"}},
                {"Fall", 0.5f, false, 1, {{0, "shell"}}}};
    l.transitions = {{"Run", "Attack", {{"Attack", true}}},
                     {"Attack", "Run", {{"Attack", false}}},
                     {std::string(kAnyState), "Attack", {{"Again"}}, false, 1, true}};
    d.layers = {l};
    build(d);

    anim->setBool("Attack", true);
    world.runFor(2.5);  // two and a half loops: wraps are no exits
    EXPECT_EQ(take(), (Names{"hit", "swing", "hit", "swing", "hit"}));
    anim->setBool("Attack", false);  // cut short between "hit" and "swing"
    world.step();
    EXPECT_EQ(take(), (Names{"flash"}));
    EXPECT_EQ(anim->currentState(0), "Run");

    anim->setBool("Attack", true);
    world.runFor(0.4);
    EXPECT_EQ(take(), (Names{"hit"}));
    anim->play("Attack", 0);  // a restart leaves the state: the exit comes with the next move
    EXPECT_TRUE(take().empty());
    world.step();
    EXPECT_EQ(take(), (Names{"flash"}));
    anim->setTrigger("Again");  // from any state into itself
    world.step();
    EXPECT_EQ(take(), (Names{"flash"}));

    anim->play("Fall", 0);  // the exit, then the entered state's event at its start
    world.step();
    EXPECT_EQ(take(), (Names{"flash", "shell"}));
    world.runFor(1);
    EXPECT_TRUE(take().empty()) << "Fall has no exit events and is never left";

    anim->play("Attack", 0);
    anim->play("Run", 0);  // left at once; the controller is then replaced before a move
    anim->setController(AnimatorController::make(d));
    world.step();
    EXPECT_TRUE(take().empty());
}
