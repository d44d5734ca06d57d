// The engine's calling order, removal, routines, missing references and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

using Log = std::vector<std::string>;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public Component {
public:
    // The component keeps a reference to the log, not a copy, so the log must outlive it. The id
    // is the prefix of each entry: "a" gives "a.awake".
    Recorder(Log& log, std::string id) : log_(log), id_(std::move(id)) {}
    int updates = 0;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        // Counted before the note, so a subclass that calls this first sees 1 during its first
        // update.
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
        // The base call comes first so that the "start" entry is still logged; without it this
        // override would hide it.
        Recorder::start();
        startRoutine(tick(), "tick");
    }
    Routine tick() {
        // The loop has no exit of its own, so the routine lasts until the engine ends it. It waits
        // before it counts: even with a wait of 0 the first tick comes in the frame after the one
        // that started it.
        for (;;) {
            co_await WaitSeconds{wait_};
            ++ticks;
            note("tick");
        }
    }
    double wait_;
};

// Members are destroyed in reverse order, so the world goes before the log, store and scenes it
// was built on. Components hold a reference to the log, which is why it has to stay declared above
// the world. The world starts out null: each test that uses it makes it first, after adding any
// scenes it needs.
struct EngineFrame : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    Log log;
    std::unique_ptr<World> world;
    void makeWorld() { world = std::make_unique<World>(scenes, *store, test::strictWorld()); }
    // Hands over the entries and leaves the log empty, so each expectation covers just the calls
    // made since the previous take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

// Two different orders are checked here. Creation calls go object by object, each object's
// components together: A's a and a2, then B's b. Starts and updates go in the order the components
// were added: a, b, a2. Giving A its second component after B exists is what makes the two orders
// differ.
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
    // The routine began in frame 1 with a wait of 0, so it resumes in frame 2. Its tick is last
    // because routines resume after all the updates of the frame.
    EXPECT_EQ(take(), (Log{"a.update", "b.update", "a2.update", "b.tick"}));
}

TEST_F(EngineFrame, ObjectCreatedDuringFrameIsCalledAtOnceAndStartsNextFrame) {
    class Spawner : public Recorder {
    public:
        using Recorder::Recorder;

    protected:
        void update() override {
            Recorder::update();
            // Recorder::update() has just raised the count, so 1 means the first frame, and only
            // one object is spawned.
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
    // Drops the awake and enable of "s", which came at once because the object was made outside a
    // scene build.
    take();
    world->step();
    // "late" gets awake and enable inside addComponent, before the spawner goes on to note
    // "spawned". It has neither start nor update in this frame; in the next one its start comes
    // ahead of all updates, even that of the older "s".
    EXPECT_EQ(take(), (Log{"s.start", "s.update", "late.awake", "late.enable", "s.spawned"}));
    world->step();
    EXPECT_EQ(take(), (Log{"late.start", "s.update", "late.update"}));
}

TEST_F(EngineFrame, RemovalHappensAtEndOfFrameAndRefsReadEmpty) {
    makeWorld();
    auto& a = world->createObject("A");
    // A wait of 0 makes the routine due in every frame after the first, so one is pending in the
    // very frame that removes the object.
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
    // The doomed object still gets its whole last frame, updates and routine included. Removal
    // follows, parent before child, with each component's disable directly before its destroy. The
    // child was not named in destroy(); it goes because its parent does.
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
    // With frames of 1/60 s, the 2.9 s run below is 174 frames and leaves the object in place; the
    // further 0.1 s is 6 frames and reaches the 180 that make up 3 s.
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
    // A wait of 0.5 s is 30 frames, so a routine started in frame 1 ticks in frames 31 and 61. The
    // run is 66 frames long, which leaves the third tick, due in frame 91, outside it.
    world->runFor(1.1);  // started on frame 1: ticks at 31/60 s and 61/60 s
    EXPECT_EQ(t.ticks, 2);
    take();

    // Switching off the parent calls the child's onDisable at once, without a step. The child's
    // own flag stays true, and that is why switching the parent back on is enough to enable it
    // again.
    parent.setActive(false);
    EXPECT_EQ(take(), (Log{"c.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(world->find("C"), nullptr) << "find sees only active objects";
    world->runFor(1.0);
    parent.setActive(true);
    // Only enable is repeated, not start. As start() is what launches the routine, nothing
    // launches it anew and the tick count stays at 2.
    EXPECT_EQ(take(), (Log{"c.enable"}));
    world->runFor(2.0);
    EXPECT_EQ(t.ticks, 2) << "a routine ended by deactivation came back";
    EXPECT_EQ(t.runningRoutines(), 0);
}

TEST_F(EngineFrame, WaitsCountScaledGameTime) {
    struct Waiter : Component {
        // One entry is added at the start and one after each wait, so the gaps between entries
        // measure the waits: 1, 1, 60 and 120 frames.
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
            // Set before the last wait begins, so that the whole of it runs at half speed: 1 s of
            // game time then takes 120 frames, from 63 to 183.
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
            // Two of the three routines share the name "x" while logging different ids, so
            // stopping by name can be seen to end both and leave "y" alone.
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
    // The pointer has no initial value and must be set before the routines first resume, which is
    // in the second frame.
    t.log = &log;
    // The first frame only runs start(), where each routine stops at its NextFrame; the second
    // resumes each of them once.
    world->run(2);
    EXPECT_EQ(take(), (Log{"x", "y", "x2"}));
    t.stopRoutine("x");
    world->step();
    EXPECT_EQ(take(), (Log{"y"}));
    EXPECT_EQ(t.runningRoutines("y"), 1);
}

// Reaches its target every frame and in a routine; counts how far each call got.
struct Reacher : Component {
    // The text in braces is the field's name as a report prints it, here "Reacher.target". The
    // expected messages below depend on it.
    Ref<GameObject> target{"target"};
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
            // Counted before the target is touched, so the resumption that meets the missing
            // target is included.
            ++routineSteps;
            target->name = "still here";
        }
    }
};

// A game world is not strict: a miss ends only the call that met it, and the first miss of each
// call of each component type is said once on stderr.
TEST_F(EngineFrame, MissingReferenceEndsOnlyTheCallThatMetItAndIsSaidOnce) {
    // Built without the strict options that makeWorld() passes, since this test is about the
    // behaviour of an ordinary game world.
    world = std::make_unique<World>(scenes, *store);
    auto& target = world->createObject("target");
    auto& r = world->createObject("R").addComponent<Reacher>();
    r.target = target;
    auto& twin = world->createObject("R2").addComponent<Reacher>();
    twin.target = target;
    auto& other = world->createObject("O").addComponent<Recorder>(log, "o");
    world->run(2);
    EXPECT_EQ(r.after, 2);
    // Removal waits for the end of the next frame, so frame 3 still reaches the target. Over six
    // frames this gives before = 6 and after = 3. The routine resumes in frames 2, 3 and 4 and
    // ends in the last of these, hence 3 steps.
    world->destroy(target);
    testing::internal::CaptureStderr();
    world->run(4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.before, 6) << "the component goes on being called";
    EXPECT_EQ(r.after, 3) << "each call stops at the step that needs the reference";
    EXPECT_EQ(r.routineSteps, 3) << "the routine ended at the missing reference";
    EXPECT_EQ(r.runningRoutines(), 0);
    EXPECT_EQ(other.updates, 6) << "other components are unaffected";
    const std::string gone =
        "horde: missing reference: Reacher.target refers to a GameObject that "
        "was destroyed (in Reacher ";
    // The update's miss is printed first because updates run ahead of routines within a frame.
    // Both come from frame 4, the first without the target.
    EXPECT_EQ(err, gone +
                       "update on \"R\"); the call ended there (later misses in Reacher update "
                       "are not shown)\n" +
                       gone +
                       "routine on \"R\"); the call ended there (later misses in Reacher "
                       "routine are not shown)\n")
        << "the twin's misses and every later frame's are not repeated";
    EXPECT_TRUE(world->referenceMisses().recorded().empty()) << "kept by strict worlds only";
}

// Fields of the components below, for the table of misses.
struct Holder : Component {
    Ref<GameObject> panel{"panel"};
    // A static belongs to no single component, so its name is written out in full and reported as
    // it stands, while "panel" is reported as "Holder.panel".
    static inline Ref<GameObject> shared{"Holder::shared"};
};
struct Reader : Component {
    Ref<GameObject> target{"target"};
    Ref<Holder> holder{"holder"};
    Template prefab{"prefab"};
    std::function<void(Reader&)> reach;
    int reached = 0;  // calls that got past `reach`
    void update() override {
        // With no reach set, an update does nothing. A case may therefore step the world while
        // arranging things without recording a miss.
        if (!reach) return;
        reach(*this);
        // Skipped when the call above throws, so the count stays at 0 if every attempt misses.
        ++reached;
    }
};

// A strict world keeps every distinct miss: what was missing (the component that declares the
// handle and the field), in which call of which component on which object, and how often.
TEST_F(EngineFrame, AStrictWorldNamesEachMissByComponentFieldAndCall) {
    struct Case {
        const char* name;
        // Runs before reach is assigned and may be empty. It may also set the reader's reach
        // itself, as the slider case does, leaving the reach of its row empty.
        std::function<void(World&, Reader&)> arrange;
        std::function<void(Reader&)> reach;
        const char* component;  // the call's
        const char* call;
        const char* reference;  // "" when nothing is to be reported
    };
    const std::vector<Case> cases = {
        {"own field never set",
         {},
         [](Reader& r) { r.target->name = "x"; },
         "Reader",
         "update",
         "Reader.target is not set"},
        {"own field whose object was destroyed",
         [](World& w, Reader& r) {
             r.target = w.createObject("gone");
             w.destroy(*r.target);
             // The step carries out the removal. Until then the reference would still find its
             // object, and the case would not meet a destroyed one.
             w.step();
         },
         [](Reader& r) { r.target->name = "x"; }, "Reader", "update",
         "Reader.target refers to a GameObject that was destroyed"},
        {"a field of another component",
         [](World& w, Reader& r) { r.holder = w.createObject("H").addComponent<Holder>(); },
         [](Reader& r) { r.holder->panel->name = "x"; }, "Reader", "update",
         "Holder.panel is not set"},
        {"a static",
         {},
         [](Reader&) { Holder::shared->name = "x"; },
         "Reader",
         "update",
         "Holder::shared is not set"},
        {"a lookup that found nothing",
         {},
         [](Reader& r) { need(r.getComponent<Holder>()); },
         "Reader",
         "update",
         "no Holder was found where one was needed"},
        {"an empty template",
         {},
         [](Reader& r) { r.world().instantiate(r.prefab, {}, Quat::identity()); },
         "Reader",
         "update",
         "Reader.prefab is an empty template"},
        {"an unnamed handle",
         {},
         [](Reader&) {
             Ref<GameObject> local;
             local->name = "x";
         },
         "Reader",
         "update",
         "an unnamed GameObject reference is not set"},
        {"a copy keeps the field's name",
         {},
         [](Reader& r) {
             // The copy takes the name along but is a local variable, not a field of Reader, so
             // the report says "target" without "Reader." in front.
             Ref<GameObject> copy = r.target;
             copy->name = "x";
         },
         "Reader",
         "update",
         "target is not set"},
        {"a handler of another component's event",
         [](World& w, Reader& r) {
             auto& s = w.createObject("Slider").addComponent<Slider>(Slider::Settings{0, 10});
             s.onValueChanged.add([ref = Ref<Reader>(r)](float) { ref->target->name = "x"; });
             // Raising the value by one each time makes it change in every frame, so the event
             // fires each time. The miss is charged to the slider's onValueChanged, though it is
             // the reader's update that moves the slider and the reader's field that is empty.
             r.reach = [ref = Ref<Slider>(s)](Reader&) { ref->setValue(ref->value() + 1); };
         },
         {},
         "Slider",
         "onValueChanged",
         "Reader.target is not set"},
        {"left empty on purpose", [](World&, Reader& r) { r.target.leaveEmpty(); },
         [](Reader& r) { r.target->name = "x"; }, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The static outlives the world of each case, so it is emptied here to keep one case from
        // affecting the next.
        Holder::shared.reset();
        WorldOptions o;
        o.strictReferences = true;
        std::vector<std::string> heard;
        o.onReferenceMiss = [&](const ReferenceMiss& m) { heard.push_back(m.reference); };
        world = std::make_unique<World>(scenes, *store, o);
        auto& r = world->createObject("R").addComponent<Reader>();
        if (c.arrange) c.arrange(*world, r);
        // Assigned only when the row has one, so that a reach set by arrange is not overwritten
        // with an empty function.
        if (c.reach) r.reach = c.reach;
        testing::internal::CaptureStderr();
        world->run(3);
        const std::string err = testing::internal::GetCapturedStderr();
        const auto& misses = world->referenceMisses().recorded();
        // An empty text marks the case where nothing may be reported: leaveEmpty() silences the
        // record, the listener and stderr, but using the reference still ends the call.
        if (!*c.reference) {
            EXPECT_TRUE(misses.empty());
            EXPECT_EQ(err, "");
            EXPECT_EQ(r.reached, 0) << "the call still ends there";
            continue;
        }
        ASSERT_EQ(misses.size(), 1u);
        const ReferenceMiss& m = misses[0];
        EXPECT_EQ(m.reference, c.reference);
        EXPECT_EQ(m.component, c.component);
        EXPECT_EQ(m.call, c.call);
        EXPECT_EQ(m.object, c.component == std::string("Slider") ? "Slider" : "R");
        // Repeats of the same miss raise the count of one record instead of adding records, while
        // the listener is called only for the first.
        EXPECT_EQ(m.count, 3) << "one record, met in each of the three frames";
        EXPECT_EQ(heard, std::vector<std::string>{c.reference}) << "the listener hears it once";
        EXPECT_EQ(err, "") << "the listener does the telling";
    }
}

TEST_F(EngineFrame, SceneLoadReplacesObjectsButKeepsThoseMarkedToSurvive) {
    scenes.add("One", [this](World& w) {
        auto& keep = w.createObject("keeper");
        keep.addComponent<Recorder>(log, "keeper");
        // Only the parent is marked. The child is made after this and survives because it hangs
        // below a kept object.
        w.dontDestroyOnLoad(keep);
        w.createObject("child", &keep);
        w.createObject("old").addComponent<Recorder>(log, "old");
    });
    scenes.add("Two",
               [this](World& w) { w.createObject("new").addComponent<Recorder>(log, "new"); });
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
    // The old scene finishes its frame, then its objects are disabled and destroyed, and only then
    // is the new scene built, all within one step. The keeper has just its update here: being
    // carried over brings it no disable, awake or enable.
    EXPECT_EQ(got, (Log{"keeper.update", "old.update", "old.disable", "old.destroy", "new.awake",
                        "new.enable"}));

    world->reloadScene();
    world->step();
    EXPECT_EQ(world->find("new") != nullptr, true);
    // The three are the keeper, its child and a single "new": the one from before the reload was
    // replaced, not joined by a second.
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
        // Notes what can be seen at this moment. The builder sets hand only after addComponent
        // returns, and the position is given to instantiate(), so both values are right only if
        // awake waits for the finished and placed copy.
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
    // The hand's local (0.5, 1, 0) turns into (0, 1, -0.5) under the 90 degree yaw; added to the
    // root's (10, 0, 5) that gives (10, 1, 4.5).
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
    // Passing true takes in inactive objects as well, which shows that the component is there and
    // that the call above left it out only because "off" is inactive.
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
            // Both numbers are drawn inside braces, which fixes their order from left to right. As
            // plain function arguments the order would be up to the compiler, and one seed could
            // give different runs.
            gameObject().translate({r.range(-1, 1), 0, r.range(-1, 1)});
        }
    };
    // Each run makes its own world with the same 20 objects and 120 frames, so the seed is the
    // only thing that differs between runs.
    auto run = [&](uint64_t seed) {
        WorldOptions wo;
        wo.seed = seed;
        World w(scenes, *store, test::strictWorld(wo));
        for (int i = 0; i < 20; ++i) w.createObject("z" + std::to_string(i)).addComponent<Wander>();
        w.run(120);
        return w.stateHash();
    };
    EXPECT_EQ(run(7), run(7));
    // Guards against a hash that would pass the line above by ignoring where the objects are.
    EXPECT_NE(run(7), run(8));
}

}  // namespace

namespace {

// A component that an onDestroy() adds to its own dying object goes with it, with no calls.
// A one-object template with a single component (a shot's effect) takes a shorter road through
// the creation calls; its hooks may still add components to their own object (40: enough to move
// the object's component list) and make further copies, each getting its calls once, in order.
TEST_F(EngineFrame, OneComponentCopiesGetTheirCallsOnceWhateverTheirHooksMake) {
    struct Grower : Recorder {
        Template* again = nullptr;
        Grower(Log& log, std::string id) : Recorder(log, std::move(id)) {}
        void awake() override {
            Recorder::awake();
            for (int i = 0; i < 40; ++i)
                gameObject().addComponent<Recorder>(log_, "added" + std::to_string(i));
            if (again && *again) {
                // The template is taken out and cleared before it is used, so only the first copy
                // of "Outer" makes an "Inner". The local t holds the template while it is being
                // instantiated.
                Template t = std::exchange(*again, Template{});
                world().instantiate(t, {}, Quat::identity());
            }
        }
    };
    Template inner("Inner", [this](World& w) -> GameObject& {
        auto& o = w.createObject("Inner");
        o.addComponent<Recorder>(log, "inner");
        return o;
    });
    Template outer("Outer", [&](World& w) -> GameObject& {
        auto& o = w.createObject("Outer");
        // Set while the template is being built, which is early enough: awake runs only after the
        // builder has returned.
        o.addComponent<Grower>(log, "grower").again = &inner;
        return o;
    });
    makeWorld();
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        world->instantiate(outer, {}, Quat::identity());
        Log want{"grower.awake"};
        for (int i = 0; i < 40; ++i) {
            want.push_back("added" + std::to_string(i) + ".awake");
            want.push_back("added" + std::to_string(i) + ".enable");
        }
        if (copy == 0) want.insert(want.end(), {"inner.awake", "inner.enable"});
        // The added components get awake and enable at once, inside the grower's awake, and so
        // does the inner copy after them. The grower's own enable has to wait until its awake
        // returns, which puts it last.
        want.push_back("grower.enable");
        EXPECT_EQ(take(), want);
    }
    // Each outer copy holds 41 recorders, the grower itself and the 40 it added. Two copies and
    // the single inner one make 83.
    EXPECT_EQ(world->findObjectsOfType<Recorder>().size(), 2u * 41 + 1);
}

TEST_F(EngineFrame, ComponentAddedToADyingObjectGoesWithItUncalled) {
    struct Heir : Component {
        Log* log = nullptr;
        void onDestroy() override {
            for (int i = 0; i < 40; ++i)  // enough to move the object's component list
                gameObject().addComponent<Recorder>(*log, "late" + std::to_string(i));
        }
    };
    makeWorld();
    GameObject& o = world->createObject("dying");
    o.addComponent<Recorder>(log, "first");
    // Placed between two recorders so that the object's list grows in the middle of its removal;
    // "last" must still get its disable and destroy afterwards.
    o.addComponent<Heir>().log = &log;
    o.addComponent<Recorder>(log, "last");
    take();
    world->destroy(o);
    world->step();
    // The object was marked before its first frame and still gets its start and update in it. Heir
    // is not a Recorder, so its own calls leave no entries, and no "late" entry may show up.
    EXPECT_EQ(take(), (Log{"first.start", "last.start", "first.update", "last.update",
                           "first.disable", "first.destroy", "last.disable", "last.destroy"}));
    EXPECT_EQ(world->findObjectOfType<Recorder>(), nullptr);
    // A further frame shows that none of the added components was left waiting for a start or an
    // update.
    world->step();
    EXPECT_TRUE(take().empty());
}

}  // namespace
