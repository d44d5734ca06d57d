// The engine's calling order, removal, routines, missing references and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

using Log = std::vector<std::string>;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public Component {
public:
    Recorder(Log& log, std::string id) : log_(log), id_(std::move(id)) {}
    int updates = 0;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void onDestroy() override { note("destroy"); }
    void note(const char* what) { log_.push_back(id_ + "." + what); }

    Log& log_;
    std::string id_;
};

// Starts a routine in start() that logs each resumption, waiting `wait` seconds between them.
class Ticker : public Recorder {
public:
    Ticker(Log& log, std::string id, double wait) : Recorder(log, std::move(id)), wait_(wait) {}
    int ticks = 0;

protected:
    void start() override {
        Recorder::start();
        startRoutine(tick(), "tick");
    }
    Routine tick() {
        for (;;) {
            co_await WaitSeconds{wait_};
            ++ticks;
            note("tick");
        }
    }
    double wait_;
};

struct EngineFrame : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    Log log;
    std::unique_ptr<World> world;
    void makeWorld() { world = std::make_unique<World>(scenes, *store, test::strictWorld()); }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(EngineFrame, SceneObjectsGetCreationCallsBeforeAnyStartThenFrameOrder) {
    scenes.add("Level", [this](World& w) {
        auto& a = w.createObject("A");
        a.addComponent<Recorder>(log, "a");
        auto& b = w.createObject("B");
        b.addComponent<Ticker>(log, "b", 0.0);
        // Added during the build after b, yet its creation calls still come after b's.
        a.addComponent<Recorder>(log, "a2");
    });
    makeWorld();
    ASSERT_TRUE(world->openScene("Level"));
    EXPECT_EQ(take(), (Log{"a.awake", "a.enable", "a2.awake", "a2.enable", "b.awake", "b.enable"}));

    world->step();  // starts in creation order, then updates; the routine waits for next frame
    EXPECT_EQ(take(), (Log{"a.start", "b.start", "a2.start", "a.update", "b.update", "a2.update"}));
    world->step();
    EXPECT_EQ(take(), (Log{"a.update", "b.update", "a2.update", "b.tick"}));
}

TEST_F(EngineFrame, ObjectCreatedDuringFrameIsCalledAtOnceAndStartsNextFrame) {
    class Spawner : public Recorder {
    public:
        using Recorder::Recorder;

    protected:
        void update() override {
            Recorder::update();
            if (updates == 1) {
                auto& o = world().createObject("late");
                o.addComponent<Recorder>(log_, "late");
                note("spawned");
            }
        }
    };
    makeWorld();
    auto& s = world->createObject("S");
    s.addComponent<Spawner>(log, "s");
    take();
    world->step();
    EXPECT_EQ(take(), (Log{"s.start", "s.update", "late.awake", "late.enable", "s.spawned"}));
    world->step();
    EXPECT_EQ(take(), (Log{"late.start", "s.update", "late.update"}));
}

TEST_F(EngineFrame, RemovalHappensAtEndOfFrameAndRefsReadEmpty) {
    makeWorld();
    auto& a = world->createObject("A");
    auto& rec = a.addComponent<Ticker>(log, "a", 0.0);
    auto& child = world->createObject("child", &a);
    child.addComponent<Recorder>(log, "c");
    Ref<GameObject> ref(a);
    Ref<Recorder> childRef(child.getComponent<Recorder>());
    world->step();
    take();

    world->destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    world->step();
    EXPECT_EQ(take(), (Log{"a.update", "c.update", "a.tick", "a.disable", "a.destroy", "c.disable",
                           "c.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world->find("A"), nullptr);
    EXPECT_THROW(ref->setActive(false), MissingReference);
    (void)rec;
    world->run(5);
    EXPECT_TRUE(take().empty()) << "a destroyed object's routine or hooks ran again";
}

TEST_F(EngineFrame, DelayedRemovalWaitsForGameTime) {
    makeWorld();
    auto& a = world->createObject("A");
    a.addComponent<Recorder>(log, "a");
    Ref<GameObject> ref(a);
    world->destroy(a, 3.0f);
    world->runFor(2.9);
    EXPECT_TRUE(ref);
    world->runFor(0.1);
    EXPECT_FALSE(ref) << "removal after 3 s of game time";
}

TEST_F(EngineFrame, DeactivationEndsRoutinesForGoodAndDisablesDescendants) {
    makeWorld();
    auto& parent = world->createObject("P");
    auto& child = world->createObject("C", &parent);
    auto& t = child.addComponent<Ticker>(log, "c", 0.5);
    world->runFor(1.1);  // started on frame 1: ticks at 31/60 s and 61/60 s
    EXPECT_EQ(t.ticks, 2);
    take();

    parent.setActive(false);
    EXPECT_EQ(take(), (Log{"c.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(world->find("C"), nullptr) << "find sees only active objects";
    world->runFor(1.0);
    parent.setActive(true);
    EXPECT_EQ(take(), (Log{"c.enable"}));
    world->runFor(2.0);
    EXPECT_EQ(t.ticks, 2) << "a routine ended by deactivation came back";
    EXPECT_EQ(t.runningRoutines(), 0);
}

TEST_F(EngineFrame, WaitsCountScaledGameTime) {
    struct Waiter : Component {
        std::vector<uint64_t> frames;
        void start() override { startRoutine(run()); }
        Routine run() {
            frames.push_back(world().time().frameCount());
            co_await WaitSeconds{0};
            frames.push_back(world().time().frameCount());
            co_await NextFrame{};
            frames.push_back(world().time().frameCount());
            co_await WaitSeconds{1.0};
            frames.push_back(world().time().frameCount());
            world().time().setTimeScale(0.5f);
            co_await WaitSeconds{1.0};
            frames.push_back(world().time().frameCount());
        }
    };
    makeWorld();
    auto& w = world->createObject("W").addComponent<Waiter>();
    world->run(300);
    // Started in frame 1; zero wait and one frame each last to the next frame; 1 s at 1/60 s is
    // 60 frames; at half speed 1 s of game time is 120 frames.
    EXPECT_EQ(w.frames, (std::vector<uint64_t>{1, 2, 3, 63, 183}));
}

TEST_F(EngineFrame, RoutinesResumeInStartOrderAndStopByName) {
    struct Two : Component {
        Log* log;
        void start() override {
            startRoutine(loop("x"), "x");
            startRoutine(loop("y"), "y");
            startRoutine(loop("x2"), "x");
        }
        Routine loop(std::string id) {
            for (;;) {
                co_await NextFrame{};
                log->push_back(id);
            }
        }
    };
    makeWorld();
    auto& t = world->createObject("T").addComponent<Two>();
    t.log = &log;
    world->run(2);
    EXPECT_EQ(take(), (Log{"x", "y", "x2"}));
    t.stopRoutine("x");
    world->step();
    EXPECT_EQ(take(), (Log{"y"}));
    EXPECT_EQ(t.runningRoutines("y"), 1);
}

TEST_F(EngineFrame, MissingReferenceEndsOnlyTheCallThatMetIt) {
    struct Reacher : Component {
        Ref<GameObject> target;
        int before = 0, after = 0, routineSteps = 0;
        void update() override {
            ++before;
            target->setActive(true);  // throws once the target is gone
            ++after;
        }
        void start() override { startRoutine(run()); }
        Routine run() {
            for (;;) {
                co_await NextFrame{};
                ++routineSteps;
                target->name = "still here";
            }
        }
    };
    makeWorld();
    auto& target = world->createObject("target");
    auto& r = world->createObject("R").addComponent<Reacher>();
    r.target = target;
    auto& other = world->createObject("O").addComponent<Recorder>(log, "o");
    world->run(2);
    EXPECT_EQ(r.after, 2);
    world->destroy(target);
    world->run(4);
    EXPECT_EQ(r.before, 6) << "the component goes on being called";
    EXPECT_EQ(r.after, 3) << "each call stops at the step that needs the reference";
    EXPECT_EQ(r.routineSteps, 3) << "the routine ended at the missing reference";
    EXPECT_EQ(r.runningRoutines(), 0);
    EXPECT_EQ(other.updates, 6) << "other components are unaffected";
}

TEST_F(EngineFrame, SceneLoadReplacesObjectsButKeepsThoseMarkedToSurvive) {
    scenes.add("One", [this](World& w) {
        auto& keep = w.createObject("keeper");
        keep.addComponent<Recorder>(log, "keeper");
        w.dontDestroyOnLoad(keep);
        w.createObject("child", &keep);
        w.createObject("old").addComponent<Recorder>(log, "old");
    });
    scenes.add("Two", [this](World& w) { w.createObject("new").addComponent<Recorder>(log, "new"); });
    makeWorld();
    world->openScene("One");
    world->step();
    take();
    Ref<GameObject> old(world->find("old"));

    world->loadScene("Two");
    EXPECT_EQ(world->sceneName(), "One") << "a load waits for the end of the frame";
    world->step();
    EXPECT_EQ(world->sceneName(), "Two");
    EXPECT_FALSE(old);
    ASSERT_NE(world->find("keeper"), nullptr);
    EXPECT_NE(world->find("keeper")->findChild("child"), nullptr);
    Log got = take();
    EXPECT_EQ(got, (Log{"keeper.update", "old.update", "old.disable", "old.destroy", "new.awake",
                        "new.enable"}));

    world->reloadScene();
    world->step();
    EXPECT_EQ(world->find("new") != nullptr, true);
    EXPECT_EQ(world->objectCount(), 3u) << "reload rebuilt one new object, kept the two";

    world->loadScene("Nowhere");  // reported and ignored
    world->step();
    EXPECT_EQ(world->sceneName(), "Two");
}

TEST_F(EngineFrame, TemplateCopiesAreWiredBeforeTheirCreationCalls) {
    struct Head : Component {
        Ref<GameObject> hand;
        std::string sawHand;
        Vec3 sawPosition;
        void awake() override {
            sawHand = hand ? hand->name : "none";
            sawPosition = gameObject().position();
        }
    };
    Template zombie("Zombie", [](World& w) -> GameObject& {
        auto& root = w.createObject("Zombie");
        auto& hand = w.createObject("Hand", &root);
        hand.setLocalPosition({0.5f, 1, 0});
        root.addComponent<Head>().hand = hand;
        return root;
    });
    makeWorld();
    auto& z = world->instantiate(zombie, {10, 0, 5}, Quat::euler(0, 90, 0));
    auto* head = z.getComponent<Head>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->sawHand, "Hand");
    EXPECT_EQ(head->sawPosition, Vec3(10, 0, 5));
    Vec3 hand = z.findChild("Hand")->position();
    EXPECT_NEAR(hand.x, 10.0f, 1e-5f);
    EXPECT_NEAR(hand.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hand.z, 4.5f, 1e-5f);  // turned 90 degrees: local +x points to world -z

    EXPECT_THROW(world->instantiate(Template{}, {}, {}), MissingReference);
}

TEST_F(EngineFrame, LookupsSeeOnlyActiveObjectsAndDescendants) {
    struct Mark : Component {};
    makeWorld();
    auto& root = world->createObject("root");
    auto& off = world->createObject("off", &root);
    off.addComponent<Mark>();
    off.tag = "zombie1";
    off.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Mark>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<Mark>(true), nullptr);
    EXPECT_EQ(world->findWithTag("zombie1"), nullptr);
    off.setActive(true);
    EXPECT_EQ(root.getComponentInChildren<Mark>(), off.getComponent<Mark>());
    EXPECT_EQ(world->findGameObjectsWithTag("zombie1").size(), 1u);
    EXPECT_EQ(world->findObjectOfType<Mark>(), off.getComponent<Mark>());
}

TEST_F(EngineFrame, SameSeedSameRunSameHash) {
    struct Wander : Component {
        void update() override {
            auto& r = world().random();
            gameObject().translate({r.range(-1, 1), 0, r.range(-1, 1)});
        }
    };
    auto run = [&](uint64_t seed) {
        WorldOptions wo;
        wo.seed = seed;
        World w(scenes, *store, test::strictWorld(wo));
        for (int i = 0; i < 20; ++i) w.createObject("z" + std::to_string(i)).addComponent<Wander>();
        w.run(120);
        return w.stateHash();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
