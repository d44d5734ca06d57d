// Mission components on fixture scenes: timed survival areas and waves, kill-wave settings,
// the Dust map's area choice and its looping countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "levels/SceneController.h"
#include "levels/Statics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Text.h"
#include "player/MobileInputs.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "zombies/EscapeAreaOne.h"
#include "zombies/EscapeDust.h"
#include "zombies/ObjectsChangerForDust.h"
#include "zombies/WavesByKills.h"
#include "zombies/WavesSystem.h"
#include "zombies/ZombiesSpawner.h"

namespace horde {
namespace {

// Time tolerances below are multiples of this frame: 1.5 frames is 25 ms, room for a timer that
// can only end on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;
const std::string kWarning = "Get Ready for the incoming Zombies!";
const std::string kOpened = "Great! Gate Opened";

// Each test describes its scene in a function given to open(), steps the world, then reads labels,
// active flags and played sounds by name. The world is built from the registry and the store, and
// is declared after them so that it is destroyed first.
struct AreaTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    AudioClipRef fall = makeClip("zombiesFall", 2);
    AudioClipRef gateOpen = makeClip("gateOpen", 2);

    // Game statics outlive a world, so kills or a chosen area from one test would otherwise reach
    // the next.
    void SetUp() override { levels::resetStatics(); }
    // Can be called again within a test, but the caller first drops the old world and replaces the
    // registry, as the case loops below do. Expected missing references are announced with
    // allowMisses before this call.
    void open(const std::function<void(World&)>& build) {
        scenes.add("Level", build);
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Level"));
    }
    static Ref<Text> label(World& w, const char* name, const char* text = "") {
        auto& t = w.createObject(name).addComponent<Text>();
        t.text = text;
        return t;
    }
    // Starting switched off makes a later activeSelf() proof that the component under test
    // switched the object on.
    static Ref<GameObject> hidden(World& w, const char* name) {
        GameObject& o = w.createObject(name);
        o.setActive(false);
        return o;
    }
    // Fills an area's references: labels, sound source, clips, four switched-off spawners
    // (1, 3 and 4 flagged), a gate and a switched-off next area.
    template <class Area>
    Area& area(World& w, float lead, float survive) {
        // The gate is left to the caller. `lead` is the time in seconds before the warning and
        // `survive` the time from the warning to the opening.
        GameObject& o = w.createObject("Area");
        auto& a = o.addComponent<Area>();
        a.startingTime = lead;
        a.surviveTime = survive;
        a.timerText = label(w, "Timer");
        a.informerText = label(w, "Informer", "Hold out!");
        a.soundsAudioSource = w.createObject("AreaSounds").addComponent<AudioSource>();
        a.zombiesFallSound = fall;
        a.gateOpenSound = gateOpen;
        a.spawner1 = hidden(w, "Spawner1");
        a.spawner2 = hidden(w, "Spawner2");
        a.spawner3 = hidden(w, "Spawner3");
        a.spawner4 = hidden(w, "Spawner4");
        // The capitalised names are the flags, the others the objects. Spawner2 stays clear so
        // that a test can see its object left off.
        a.Spawner1 = a.Spawner3 = a.Spawner4 = true;
        a.nextArea = hidden(w, "NextArea");
        return a;
    }
    std::string text(const char* name) const {
        return need(need(world->find(name)).getComponent<Text>()).text;
    }
    GameObject& object(const char* name) const {
        // Goes through all objects without looking at their active state, so switched-off spawners
        // and areas are found too. The first match wins, and an unknown name throws instead of
        // returning null.
        for (GameObject* o : world->objects())
            if (o->name == name) return *o;
        throw MissingReference(name);
    }
    int plays(const std::string& clip) const {
        // Counts the plays of the world so far, so a test that wants the plays of a few frames
        // takes the difference of two calls.
        int n = 0;
        for (const PlayedSound& p : world->service<Audio>().played())
            if (p.clip == clip) ++n;
        return n;
    }
    // Steps until `done` holds, at most `limit` seconds; the game clock then.
    double until(const std::function<bool()>& done, double limit = 60) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // Running into the limit is not reported here: the caller sees it as a time far from the
        // one it expects.
        const double end = world->time().time() + limit;
        while (!done() && world->time().time() < end) world->step();
        return world->time().time();
    }
};

// --- survival areas ----------------------------------------------------------------------------

TEST_F(AreaTest, SurvivalAreaWarnsSpawnsThenOpensItsGateAndHandsOver) {
    // Follows one area and the wave after it on a single clock: warning at about 5 s, gate at
    // about 15 s, end of the next wave at about 21 s. The references live outside the scene
    // function so that they can be checked after the area is gone.
    Ref<EscapeAreaOne> a;
    Ref<GameObject> gate;
    Ref<ZombiesSpawner> running;
    open([&](World& w) {
        auto& e = area<EscapeAreaOne>(w, 5, 10);
        gate = w.createObject("Gate");
        e.gate = gate;
        // Spawner 4 is already on: it must go on as it was, not start over.
        e.spawner4->setActive(true);
        auto& s = e.spawner4->addComponent<ZombiesSpawner>();
        // Two zombies 3 s apart keep the routine running past the warning at 5 s, where exactly
        // one running routine is expected, and a second start would show in the final count.
        s.totalZombies = 2;
        s.nextZombieSpawnTime = 3;
        s.spawnPoint = w.createObject("Point");
        s.zombiesPrefab =
            Template("Zombie", [](World& ww) -> GameObject& { return ww.createObject("Zombie"); });
        running = s;
        // The next area runs a wave of its own once switched on.
        auto& next = e.nextArea->addComponent<WavesSystem>();
        // The wave shares the area's message label and sound source but has its own timer label,
        // so messages and sounds of both can be followed in one place while the numbers stay
        // apart.
        next.startingTime = 2;
        next.surviveTime = 4;
        next.timerText = label(w, "NextTimer");
        next.informerText = e.informerText;
        next.soundsAudioSource = e.soundsAudioSource;
        next.zombiesFallSound = fall;
        next.nextArea = hidden(w, "AfterNext");
        a = e;
    });
    world->step();
    // One frame takes at most 1/60 s off, and 4.98 still rounds to 5.
    EXPECT_EQ(text("Timer"), "5");
    EXPECT_EQ(text("Informer"), "Hold out!");
    // The message the area began with goes after 3 s.
    EXPECT_NEAR(until([&] { return text("Informer").empty(); }), kFrame + 3, 1.5 * kFrame);

    const double warned = until([&] { return a->surviving(); });
    EXPECT_NEAR(warned, 5, 1.5 * kFrame);
    EXPECT_EQ(text("Informer"), kWarning);
    EXPECT_EQ(plays("zombiesFall"), 1);
    EXPECT_FLOAT_EQ(a->remaining(), 10) << "the lead-in's overshoot is not carried over";
    EXPECT_TRUE(object("Spawner1").activeSelf());
    EXPECT_FALSE(object("Spawner2").activeSelf()) << "its flag is clear";
    EXPECT_TRUE(object("Spawner3").activeSelf());
    EXPECT_EQ(running->runningRoutines("SpawnZombies"), 1);
    EXPECT_NEAR(until([&] { return text("Informer").empty(); }), warned + 3, 1.5 * kFrame);

    // Taken while the area exists, since `a` must not be followed once it is removed; the
    // reference then tests false.
    Ref<GameObject> areaObject(a->gameObject());
    const double opened = until([&] { return text("Informer") == kOpened; });
    // Measured from the observed warning rather than from 5 s, so the first timer's overshoot does
    // not use up this tolerance.
    EXPECT_NEAR(opened, warned + 10, 1.5 * kFrame);
    EXPECT_EQ(plays("gateOpen"), 1);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_TRUE(object("NextArea").activeSelf());
    EXPECT_FALSE(areaObject) << "removed at the end of that frame";
    // The label is an object of its own and stays readable after the area has been removed.
    EXPECT_EQ(text("Timer"), "0");
    // Its spawners were left on; the already-running one made exactly its count.
    EXPECT_TRUE(object("Spawner1").activeSelf());
    int zombies = 0;
    for (GameObject* o : world->objects()) zombies += o->name == "Zombie";
    EXPECT_EQ(zombies, 2);

    // The next wave starts its own lead-in from its set-up in the next frame.
    world->runFor(2.5);
    EXPECT_EQ(text("Timer"), "0") << "the removed area's label keeps its last number";
    EXPECT_EQ(text("Informer"), kWarning);
    EXPECT_EQ(plays("zombiesFall"), 2);
    const double waveEnd = until([&] { return object("AfterNext").activeSelf(); });
    // One frame for the set-up, then 2 s and 4 s. The tolerance is a frame wider because two
    // timers in a row can each overshoot.
    EXPECT_NEAR(waveEnd, opened + kFrame + 2 + 4, 2.5 * kFrame);
    EXPECT_EQ(plays("gateOpen"), 1) << "a wave opens no gate and plays no gate sound";
    // Messages go after 3 s, so 5 s is enough for the warning to have been cleared.
    world->runFor(5);
    EXPECT_EQ(text("Informer"), "") << "the wave leaves no message of its own";
}

// Compares the label with the remaining time on each frame of the lead-in, then adds a second area
// to the running world.
TEST_F(AreaTest, TimerIsRoundedAndAZeroLeadInWarnsAtOnce) {
    Ref<EscapeAreaOne> a;
    open([&](World& w) {
        a = area<EscapeAreaOne>(w, 11, 3);
        a->gate = w.createObject("Gate");
    });
    int seenTen = 0;
    while (!a->surviving()) {
        world->step();
        // On the frame that ends the lead-in, remaining() has already jumped to the survival time
        // while the label still shows the lead-in, so that frame is not compared.
        if (a->surviving()) break;
        const float left = a->remaining();
        EXPECT_EQ(text("Timer"), patternZero(left));
        // All values that round to 10. The span is one second, or 60 frames; 59 are asked for
        // below because rounding in the clock can push one over the edge.
        if (left >= 9.5f && left < 10.5f) {
            EXPECT_EQ(text("Timer"), "10") << left;
            ++seenTen;
        }
    }
    EXPECT_GE(seenTen, 59);

    // Another area with no lead-in at all: warning and spawners in its first frame.
    Ref<EscapeAreaOne> quick;
    // Shares its labels with the first area, which is still counting its 3 s. The numbers expected
    // below are this area's, so they also rely on it writing after the older one in a frame.
    GameObject& o = world->createObject("Quick");
    quick = o.addComponent<EscapeAreaOne>();
    quick->timerText = a->timerText;
    quick->informerText = a->informerText;
    quick->soundsAudioSource = a->soundsAudioSource;
    quick->Spawner2 = true;
    // The first area left this spawner off because its flag is clear, so finding it on shows the
    // new area's work.
    quick->spawner2 = object("Spawner2");
    quick->surviveTime = 30;
    world->step();
    EXPECT_TRUE(quick->surviving());
    EXPECT_TRUE(object("Spawner2").activeSelf());
    EXPECT_EQ(text("Informer"), kWarning);
    EXPECT_EQ(text("Timer"), "0") << "written before the lead-in ended";
    world->step();
    EXPECT_EQ(text("Timer"), "30");
}

// Missing scene references: each stops the step that reaches it, every frame, and is named.
TEST_F(AreaTest, MissingReferencesStopTheAreaWhereTheyAreNeeded) {
    // Names the one reference that a case clears after the area has been filled in completely.
    enum class Missing { Timer, Sounds, Gate, NextArea, Spawner1 };
    struct Case {
        const char* name;
        Missing missing;
        bool warned, spawnersOn, gateHidden, opened, removed;
        bool repeats;  // the same ending (message and sound) comes back every frame
        const char* reported;
    };
    // Read together, the rows fix the order of work. At the warning the message comes first, then
    // the sound, then the spawners; at the end the message and sound come before the gate, the
    // next area and the removal. A missing spawner costs only the spawners after it, as the
    // countdown goes on to its normal end, while a missing sound source, gate or next area leaves
    // the area trying again each frame.
    const std::vector<Case> cases = {
        {"no timer text", Missing::Timer, false, false, false, false, false, false,
         "EscapeAreaOne.timerText is not set"},
        {"no sound source", Missing::Sounds, true, false, false, false, false, true,
         "EscapeAreaOne.soundsAudioSource is not set"},
        {"no gate", Missing::Gate, true, true, false, true, false, true,
         "EscapeAreaOne.gate is not set"},
        {"no next area", Missing::NextArea, true, true, true, true, false, true,
         "EscapeAreaOne.nextArea is not set"},
        {"no first spawner", Missing::Spawner1, true, false, true, true, true, false,
         "EscapeAreaOne.spawner1 is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world goes before the registry it was built from, and the new registry lets open()
        // add "Level" afresh.
        test::allowMisses({c.reported});
        world.reset();
        scenes = SceneRegistry{};
        Ref<EscapeAreaOne> a;
        Ref<GameObject> gate;
        open([&](World& w) {
            auto& e = area<EscapeAreaOne>(w, 1, 2);
            gate = w.createObject("Gate");
            e.gate = gate;
            // Only the area's own reference is cleared. The outer `gate` still points to the
            // object, so its state can be checked in the case without a gate too.
            switch (c.missing) {
                case Missing::Timer:
                    e.timerText.reset();
                    break;
                case Missing::Sounds:
                    e.soundsAudioSource.reset();
                    break;
                case Missing::Gate:
                    e.gate.reset();
                    break;
                case Missing::NextArea:
                    e.nextArea.reset();
                    break;
                case Missing::Spawner1:
                    e.spawner1.reset();
                    break;
            }
            a = e;
        });
        Ref<GameObject> areaObject(a->gameObject());
        // 1 s of lead-in, 2 s of survival and 1 s to spare, which is less than the 3 s a message
        // stays, so the opening message can still be read.
        world->runFor(4);
        // By now the opening message may have replaced the warning, so either text or the falling
        // sound counts as having warned.
        EXPECT_EQ(
            text("Informer") == kWarning || text("Informer") == kOpened || plays("zombiesFall") > 0,
            c.warned);
        EXPECT_EQ(object("Spawner3").activeSelf(), c.spawnersOn) << "later spawners";
        EXPECT_EQ(!gate->activeSelf(), c.gateHidden);
        EXPECT_EQ(text("Informer") == kOpened, c.opened);
        EXPECT_EQ(!areaObject, c.removed);
        if (c.repeats) {
            // Something else writes the label; the stuck ending writes it back next frame.
            need(world->find("Informer")).getComponent<Text>()->text = "x";
            const int fallBefore = plays("zombiesFall"), gateBefore = plays("gateOpen");
            // Three frames, not seconds: a stuck ending plays its sound once in each, which gives
            // 3. Without a sound source there is nothing to count, so 0.
            world->run(3);
            EXPECT_NE(text("Informer"), "x");
            EXPECT_EQ(plays("zombiesFall") - fallBefore + plays("gateOpen") - gateBefore,
                      c.missing == Missing::Sounds ? 0 : 3);
        }
        // One entry is expected even where the same miss came back on many frames.
        EXPECT_EQ(test::missed(*world), std::vector<std::string>{c.reported});
    }
}

TEST_F(AreaTest, KillWaveOnlyShowsItsStartNumber) {
    Ref<GameObject> spawner, next;
    open([&](World& w) {
        auto& k = w.createObject("KillWave").addComponent<WavesByKills>();
        // Starts as "-" so that the 45 read later must have been written by the component.
        k.timerText = label(w, "Timer", "-");
        k.informerText = label(w, "Informer", "Kill them all");
        k.startTime = 45;
        k.killsForThisWave = 3;
        spawner = hidden(w, "Spawner");
        k.spawner1 = spawner;
        k.spawnArea1 = true;
        next = hidden(w, "Next");
        k.nextWave = next;
    });
    world->step();
    EXPECT_EQ(text("Timer"), "45");
    // Ten kills pass the wave's three, and 5 s would take a running countdown to 40. The unchanged
    // label, spawner and next wave show that neither has an effect.
    SceneController::temporaryKills = 10;
    world->runFor(5);
    EXPECT_EQ(text("Timer"), "45");
    EXPECT_EQ(text("Informer"), "Kill them all");
    EXPECT_FALSE(spawner->activeSelf());
    EXPECT_FALSE(next->activeSelf());
}

// --- Dust ------------------------------------------------------------------------------------

TEST_F(AreaTest, DustLevelSwitchesOnItsAreaAndBringsTheWeaponsThere) {
    struct Case {
        int level;
        int area;  // 0: none
    };
    // One level for each area, then 0 and 31, which lie outside the levels that have one and must
    // leave all three areas off.
    for (const Case& c : std::vector<Case>{{1, 1}, {5, 2}, {30, 3}, {0, 0}, {31, 0}}) {
        SCOPED_TRACE(c.level);
        world.reset();
        scenes = SceneRegistry{};
        levels::resetStatics();
        // Comes after the reset, which could otherwise undo it, and before open(), so that it is
        // in place when the scene starts.
        DataHandler::levelNumber = c.level;
        open([](World& w) {
            w.createObject("LevelController").addComponent<SceneController>();
            auto& d = w.createObject("AreaChooser").addComponent<ObjectsChangerForDust>();
            d.Area1 = hidden(w, "Area1");
            d.Area2 = hidden(w, "Area2");
            d.Area3 = hidden(w, "Area3");
            GameObject& weapons = w.createObject("Weapons");
            // Differs from the origin and from each weapon point, so weapons that were not moved
            // can be told from weapons moved to a wrong place.
            weapons.setPosition({-1, -1, -1});
            d.Weapons = weapons;
            Ref<GameObject>* points[] = {&d.weaponPoint1, &d.weaponPoint2, &d.weaponPoint3};
            for (int i = 0; i < 3; ++i) {
                GameObject& p = w.createObject("WeaponPoint" + std::to_string(i + 1));
                // Each point has its own place and turn: area 2 expects x = 20 and 60 degrees, so
                // a mix-up of points fails on both.
                p.setPositionAndRotation({10.0f * (i + 1), 1, 0},
                                         Quat::angleAxis(30.0f * (i + 1), Vec3::up()));
                *points[i] = p;
            }
        });
        world->step();
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "Area" + std::to_string(i);
            EXPECT_EQ(object(name.c_str()).activeSelf(), c.area == i) << name;
        }
        GameObject& weapons = object("Weapons");
        if (c.area == 0) {
            EXPECT_EQ(weapons.position(), (Vec3{-1, -1, -1}));
        } else {
            EXPECT_EQ(weapons.position(), (Vec3{10.0f * c.area, 1, 0}));
            // Compared as an angle between the two turns, because quaternion components may differ
            // by rounding or by sign for the same rotation.
            EXPECT_LT(Quat::angle(weapons.rotation(), Quat::angleAxis(30.0f * c.area, Vec3::up())),
                      0.01f);
        }
        EXPECT_EQ(need(world->findObjectOfType<ObjectsChangerForDust>()).areaNumber, c.area);
    }
}

TEST_F(AreaTest, DustAreaWithoutItsWeaponPointIsOnButLeavesTheWeapons) {
    // There is no SceneController in this scene, so the area number is set directly; SetUp clears
    // it again for the next test.
    SceneController::dustAreaNumber = 2;
    test::allowMisses({"ObjectsChangerForDust.weaponPoint2 is not set"});
    open([](World& w) {
        auto& d = w.createObject("AreaChooser").addComponent<ObjectsChangerForDust>();
        d.Area2 = hidden(w, "Area2");
        d.Weapons = w.createObject("Weapons");
    });
    world->step();
    EXPECT_TRUE(object("Area2").activeSelf());
    // The weapons were created without a position, so the origin means they were not moved.
    EXPECT_EQ(object("Weapons").position(), Vec3{});
    EXPECT_EQ(test::missed(*world),
              std::vector<std::string>{"ObjectsChangerForDust.weaponPoint2 is not set"});
}

TEST_F(AreaTest, EscapeDustCountsThirtyToZeroThenTwelveToZeroForEver) {
    test::allowMisses({"EscapeDust.timerText is not set"});
    Ref<EscapeDust> e, blind;
    open([&](World& w) {
        auto& d = w.createObject("Escape").addComponent<EscapeDust>();
        d.timerText = label(w, "Timer");
        d.startingTime = 30;
        e = d;
        auto& b = w.createObject("Blind").addComponent<EscapeDust>();
        // The second countdown has no label. From 1 s it should stand near -53 at the end of the
        // run, where a single restart at 12 would leave it well above the -50 checked below.
        b.startingTime = 1;
        blind = b;
    });
    // The label's values as they change, from the first frame on.
    std::vector<std::string> shown;
    std::vector<double> restarts;
    // Higher than any countdown value, so the first frame is not taken for a restart.
    float last = 1e9f;
    // The extra 0.3 s lets the third restart happen, yet ends before 11.5, where the label would
    // change from 12 to 11.
    while (world->time().time() < 30 + 12 + 12 + 0.3) {
        world->step();
        if (shown.empty() || shown.back() != text("Timer")) shown.push_back(text("Timer"));
        // The remaining time falls on each frame of a countdown, so a rise can only be a new
        // start.
        if (e->remaining() > last) restarts.push_back(world->time().time());
        last = e->remaining();
    }
    // 31 numbers for the first countdown, 13 for each of the two rounds and the last 12: 58
    // entries in all, with each zero shown before its restart.
    std::vector<std::string> expected;
    for (int s = 30; s >= 0; --s) expected.push_back(std::to_string(s));
    for (int round = 0; round < 2; ++round)
        for (int s = 12; s >= 0; --s) expected.push_back(std::to_string(s));
    expected.push_back("12");
    EXPECT_EQ(shown, expected);
    ASSERT_EQ(restarts.size(), 3u);
    // The tolerance grows by one frame with each round, because every countdown ends on a frame
    // boundary and its overshoot adds to the next.
    EXPECT_NEAR(restarts[0], 30, 1.5 * kFrame);
    EXPECT_NEAR(restarts[1], 42, 2.5 * kFrame);
    EXPECT_NEAR(restarts[2], 54, 3.5 * kFrame);
    // Without its label it counts on but never starts again.
    EXPECT_LT(blind->remaining(), -50);
    EXPECT_EQ(test::missed(*world), std::vector<std::string>{"EscapeDust.timerText is not set"});
}

}  // namespace
}  // namespace horde
