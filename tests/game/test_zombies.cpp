// Zombies on a fixture scene with real physics, navigation and animation: the half-second
// behaviour, sounds, facing, death with its counting and removal, broken templates, and a
// spawned zombie that walks to the player and strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/PlayerManager.h"
#include "levels/SceneController.h"
#include "levels/Statics.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/MobileInputs.h"
#include "player/PlayerMovement.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "zombies/AnimAttack.h"
#include "zombies/Enemy.h"
#include "zombies/EnemyController.h"
#include "zombies/EnemyHealth.h"
#include "zombies/ZombiesSpawner.h"

namespace horde {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPlayerLayer = 8;
constexpr int kZombieLayer = 9;

// The zombie model's state machine as a zombie template carries it.
AnimatorControllerRef zombieAnimations() {
    AnimatorControllerDef d;
    d.name = "Zombie";
    d.parameters = {{"ChaseRun", ParameterType::Bool, false},
                    {"AttackPlayer", ParameterType::Bool, false}};
    AnimatorLayerDef l;
    l.name = "Base";
    l.defaultState = "Idle";
    l.states = {{"Idle", 2, true},
                {"ChaseRun", 0.8f, true},
                {"AttackPlayer",
                 1.2f,
                 true,
                 1,
                 {{0.45f, "activateAttack"}, {0.75f, "deactivateAttack"}},
                 {"deactivateAttack"}},
                {"Z_FallingBack", 1.5f, false}};
    l.transitions = {{"Idle", "ChaseRun", {{"ChaseRun", true}}},
                     {"ChaseRun", "Idle", {{"ChaseRun", false}}},
                     {"ChaseRun", "AttackPlayer", {{"AttackPlayer", true}}},
                     {"AttackPlayer", "ChaseRun", {{"AttackPlayer", false}}},
                     {"AttackPlayer", "Idle", {{"ChaseRun", false}}}};
    d.layers = {l};
    return AnimatorController::make(d);
}

// Which parts a fixture zombie template carries (a broken template leaves one out).
struct Parts {
    bool agent = true, controller = true, body = true, capsule = true;
};

struct ZombieTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    Ref<GameObject> player;
    AnimatorControllerRef animations = zombieAnimations();
    AudioClipRef cry = makeClip("cry", 1.5f);
    AudioClipRef running = makeClip("running", 2);

    void SetUp() override { levels::resetStatics(); }
    // A 40 m ground with a wall, and whatever `more` adds.
    void open(const std::function<void(World&)>& more) {
        scenes.add("Level", [more](World& w) {
            NavMeshSettings s;
            s.agentRadius = 0.4f;
            w.service<Navigation>().setSettings(s);
            Physics& physics = w.service<Physics>();
            physics.setLayerName(kPlayerLayer, "Player");
            physics.setLayerName(kZombieLayer, "Zombie");
            GameObject& ground = w.createObject("Ground");
            ground.setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>(Vec3{40, 1, 40});
            GameObject& wall = w.createObject("Wall");
            wall.setPosition({0, 1, 8});
            wall.addComponent<BoxCollider>(Vec3{12, 2, 0.5f});
            more(w);
        });
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Level"));
        ASSERT_TRUE(world->service<Navigation>().hasMesh());
    }
    // A player that is only a registered point (the behaviour needs nothing more).
    void pointPlayer(World& w, Vec3 at) {
        GameObject& p = w.createObject("Player");
        p.setPosition(at);
        p.addComponent<PlayerManager>().player = p;
        player = p;
    }
    Template zombie(const std::string& tag = "zombie3", Parts parts = {}) {
        return Template("Zombie", [this, tag, parts](World& w) -> GameObject& {
            GameObject& z = w.createObject("Zombie");
            z.layer = kZombieLayer;
            if (parts.agent) {
                auto& a = z.addComponent<NavAgent>();
                a.speed = 3;
                a.stoppingDistance = 1;
                a.radius = 0.4f;
            }
            if (parts.body) z.addComponent<RigidBody>().setFreezeRotation(true);
            if (parts.capsule) z.addComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
            EnemyController* ec = parts.controller ? &z.addComponent<EnemyController>() : nullptr;
            auto& enemy = z.addComponent<Enemy>();
            enemy.damageToCountWhenWin = 35;
            GameObject& model = w.createObject("Model", &z);
            auto& anim = model.addComponent<Animator>(animations);
            enemy.anim = anim;
            GameObject& hand = w.createObject("Hand", &model);
            hand.tag = tag;
            hand.layer = kZombieLayer;
            hand.setLocalPosition({0, 1.2f, 0.7f});
            auto& volume = hand.addComponent<SphereCollider>(0.35f);
            volume.setTrigger(true);
            volume.setEnabled(false);
            auto& relay = model.addComponent<AnimAttack>();
            anim.bindEvent("activateAttack", relay, &AnimAttack::activateAttack);
            anim.bindEvent("deactivateAttack", relay, &AnimAttack::deactivateAttack);
            if (ec) {
                relay.enemyController = *ec;
                ec->anim = anim;
                ec->attackColiderHand = hand;
                ec->makeSounds = true;
                ec->makeMovementSound = true;
                ec->shortsoundsAudioSoiurce =
                    w.createObject("CrySource", &z).addComponent<AudioSource>();
                auto& run = w.createObject("RunSource", &z).addComponent<AudioSource>();
                run.loop = true;
                ec->movementAudioSource = run;
                ec->seeingThePlayer = cry;
                ec->zombieRunningSound = running;
            }
            return z;
        });
    }
    GameObject& spawn(Vec3 at, const std::string& tag = "zombie3", Parts parts = {}) {
        return world->instantiate(zombie(tag, parts), at, Quat::identity());
    }
    static Animator& animOf(GameObject& z) {
        return need(need(z.findChild("Model")).getComponent<Animator>());
    }
    static EnemyController& controllerOf(GameObject& z) {
        return need(z.getComponent<EnemyController>());
    }
    static Collider& handOf(GameObject& z) {
        return need(need(z.findChild("Model/Hand")).getComponent<Collider>());
    }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const PlayedSound& p : world->service<Audio>().played())
            if (p.clip == clip && !p.resumed) ++n;
        return n;
    }
    // Steps until the zombie's first tick has run: set-up next frame, then 0.5 s.
    void toFirstTick() {
        world->step();
        world->runFor(EnemyController::kTickSeconds);
    }
};

// --- behaviour ---------------------------------------------------------------------------------

TEST_F(ZombieTest, TicksHalfASecondAfterSetUpAndEveryHalfSecondAfter) {
    open([this](World& w) { pointPlayer(w, {0, 0, 5}); });
    GameObject& z = spawn({0, 0, 0});
    Animator& anim = animOf(z);
    world->step();  // set-up
    const double setUp = world->time().time();
    while (!anim.getBool("ChaseRun") && world->time().time() < setUp + 2) world->step();
    EXPECT_NEAR(world->time().time(), setUp + 0.5, 1.5 * kFrame);

    // The player walks off at once; the zombie notices only at its next tick.
    player->setPosition({0, 0, -30});
    const double first = world->time().time();
    while (anim.getBool("ChaseRun") && world->time().time() < first + 2) world->step();
    EXPECT_NEAR(world->time().time(), first + 0.5, 1.5 * kFrame);
    player->setPosition({0, 0, 5});
    const double second = world->time().time();
    while (!anim.getBool("ChaseRun") && world->time().time() < second + 2) world->step();
    EXPECT_NEAR(world->time().time(), second + 0.5, 1.5 * kFrame);
}

// The boundaries are inclusive: exactly lookRadius is a chase, exactly stopping distance + 0.6
// an attack. The player stands level with the zombie so that the distances are exact.
TEST_F(ZombieTest, ChasesWithinLookRadiusAndAttacksWithinStoppingDistancePlusMargin) {
    struct Case {
        float d;
        bool chase, attack;
        const char* animState;  // after the tick's frame
    };
    const std::vector<Case> cases = {
        {10.0f, true, false, "ChaseRun"},
        {std::nextafter(10.0f, 11.0f), false, false, "Idle"},
        {1.6f, true, true, "ChaseRun"},  // the attack follows a frame later
        {std::nextafter(1.6f, 2.0f), true, false, "ChaseRun"},
        {0.5f, true, true, "ChaseRun"},
    };
    open([this](World& w) { pointPlayer(w, {0, 0, -15}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        GameObject& z = spawn({0, 0, -5});
        world->step();  // set-up: the agent has put the zombie on the mesh
        const Vec3 at = z.position();
        ASSERT_EQ(at.x, 0.0f);
        player->setPosition({c.d, at.y, at.z});
        ASSERT_EQ(distance(player->position(), at), c.d);
        world->runFor(EnemyController::kTickSeconds);
        Animator& anim = animOf(z);
        EXPECT_EQ(anim.getBool("ChaseRun"), c.chase);
        EXPECT_EQ(anim.getBool("AttackPlayer"), c.attack);
        EXPECT_EQ(anim.currentState(0), c.animState);
        if (c.chase) {
            EXPECT_EQ(need(z.getComponent<NavAgent>()).destination(), player->position());
        } else {
            EXPECT_FALSE(need(z.getComponent<NavAgent>()).hasPath());
        }
        if (c.attack) {
            world->step();
            EXPECT_EQ(anim.currentState(0), "AttackPlayer");
        }
        world->destroy(z);
        world->step();
    }
}

TEST_F(ZombieTest, CryPlaysOnceInALifeAndTheRunningLoopOnEveryReturn) {
    open([this](World& w) { pointPlayer(w, {0, 0, 6}); });
    GameObject& z = spawn({0, 0, 0});
    auto& runSource = need(need(z.findChild("RunSource")).getComponent<AudioSource>());
    toFirstTick();
    EXPECT_EQ(plays("cry"), 1);
    EXPECT_EQ(plays("running"), 1);
    EXPECT_TRUE(runSource.isPlaying());
    world->runFor(1);  // still in range: neither repeats
    EXPECT_EQ(plays("cry"), 1);
    EXPECT_EQ(plays("running"), 1);

    for (int round = 2; round <= 3; ++round) {
        player->setPosition({0, 0, -30});
        world->runFor(0.6);
        EXPECT_FALSE(runSource.isPlaying());
        EXPECT_FALSE(animOf(z).getBool("ChaseRun"));
        player->setPosition(z.position() + Vec3{0, 0, 5});
        world->runFor(0.6);
        EXPECT_TRUE(runSource.isPlaying());
        EXPECT_EQ(plays("running"), round);
        EXPECT_EQ(plays("cry"), 1);
    }
}

// Out of range the zombie stops running and its loop ends, but it walks on to the last
// destination, and an attack in progress keeps "AttackPlayer" set until it is back in range.
TEST_F(ZombieTest, LeavingTheRadiusKeepsTheDestinationAndTheAttackFlag) {
    open([this](World& w) { pointPlayer(w, {-10, 0, 0}); });
    GameObject& z = spawn({-10, 0, -1.2f});
    Animator& anim = animOf(z);
    toFirstTick();
    ASSERT_TRUE(anim.getBool("AttackPlayer"));
    const Vec3 lastSeen = player->position();

    player->setPosition({-10, 0, -30});  // gone, 28.8 m away
    world->runFor(0.5);
    EXPECT_FALSE(anim.getBool("ChaseRun"));
    EXPECT_TRUE(anim.getBool("AttackPlayer"));
    EXPECT_EQ(need(z.getComponent<NavAgent>()).destination(), lastSeen);
    EXPECT_EQ(anim.currentState(0), "Idle");

    // Chased but out of reach, then lost: it keeps walking to where it last saw the player.
    player->setPosition(z.position() + Vec3{8, 0, 5});
    world->runFor(0.5);
    EXPECT_FALSE(anim.getBool("AttackPlayer"));
    const Vec3 seen = player->position();
    player->setPosition({-10, 0, -30});
    world->runFor(0.5);
    EXPECT_FALSE(anim.getBool("ChaseRun"));
    world->runFor(4);
    EXPECT_LT(distance(z.position(), seen), 1.2f);
}

TEST_F(ZombieTest, FaceTargetTurnsByTheFrameFractionOnlyWhileAllowed) {
    struct Case {
        const char* name;
        Vec3 offset;  // player from the zombie, inside the attack range
        bool allowed;
        float turn;  // degrees expected at the tick, of the 90 still to turn
    };
    const float fraction = static_cast<float>(kFrame) * EnemyController::kTurnRate;
    const std::vector<Case> cases = {
        {"beside", {0.9f, 0, 0}, true, 90 * fraction},
        {"beside, not allowed", {0.9f, 0, 0}, false, 0},
        {"straight above", {0, 1.5f, 0}, true, 0},
    };
    open([this](World& w) { pointPlayer(w, {0, 0, -30}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& z = spawn({-5, 0, -5});
        controllerOf(z).rotateTowardsPlayer = c.allowed;
        world->step();
        player->setPosition(z.position() + c.offset);
        const Quat before = z.rotation();
        Animator& anim = animOf(z);
        while (!anim.getBool("AttackPlayer") && world->time().frameCount() < 100000) world->step();
        EXPECT_NEAR(Quat::angle(before, z.rotation()), c.turn, 0.05f);
        if (c.turn > 0) {
            // Towards the player: the heading swung from +z towards +x.
            EXPECT_GT(z.forward().x, 0);
        }
        world->destroy(z);
        world->step();
    }
}

TEST_F(ZombieTest, NoRegisteredPlayerLeavesTheZombieIdleForGood) {
    test::allowMisses({"PlayerManager::instance is not set"});
    open([](World&) {});
    GameObject& z = spawn({0, 0, 0});
    toFirstTick();
    EXPECT_EQ(controllerOf(z).runningRoutines("SlowUpdate"), 0);
    // A player registered later is never chased by this zombie.
    GameObject& p = world->createObject("Player");
    p.setPosition({0, 0, 3});
    p.addComponent<PlayerManager>().player = p;
    world->runFor(2);
    EXPECT_FALSE(animOf(z).getBool("ChaseRun"));
    EXPECT_EQ(test::missed(*world), std::vector<std::string>{"PlayerManager::instance is not set"});
}

// --- death -------------------------------------------------------------------------------------

TEST_F(ZombieTest, DeathCountsFirstThenFallsStopsLosesItsBodyAndGoesAfterThreeSeconds) {
    open([this](World& w) { pointPlayer(w, {0, 0, 6}); });
    GameObject& z = spawn({0, 0, 0});
    Ref<GameObject> zombieRef(z);
    auto& enemy = need(z.getComponent<Enemy>());
    toFirstTick();
    world->runFor(0.5);  // chasing, the running loop on
    auto& runSource = need(need(z.findChild("RunSource")).getComponent<AudioSource>());
    ASSERT_TRUE(runSource.isPlaying());

    enemy.TakeDamage(25);
    EXPECT_EQ(SceneController::temporaryKills, 0) << "a hit that does not kill counts nothing";
    enemy.TakeDamage(25);  // exactly 0 is dead
    EXPECT_EQ(SceneController::temporaryKills, 1);
    EXPECT_EQ(SceneController::totalDamage, 35) << "the zombie's share, not the damage dealt";
    EXPECT_EQ(animOf(z).currentState(0), "Z_FallingBack");
    EXPECT_TRUE(need(z.getComponent<NavAgent>()).isStopped());
    EXPECT_FALSE(controllerOf(z).rotateTowardsPlayer);
    EXPECT_FALSE(runSource.isPlaying());
    const double died = world->time().time();
    const Vec3 fellAt = z.position();

    // Further hits in the same frame (pellets, a blast) kill no more.
    enemy.TakeDamage(80);
    enemy.TakeDamage(80);
    EXPECT_EQ(SceneController::temporaryKills, 1);
    EXPECT_EQ(SceneController::totalDamage, 35);

    world->step();
    EXPECT_EQ(z.getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(z.getComponent<CapsuleCollider>(), nullptr);
    // Shots pass where the body stood.
    auto hit = world->service<Physics>().raycast({0, 1, -5}, Vec3::forward(), 20, ~(1u << 0),
                                                 QueryTriggers::Ignore);
    EXPECT_FALSE(hit);

    // Falling for 3 s: the ticks still run (the player is still chased on paper), the body
    // does not move or turn, and it plays its death to the end.
    player->setPosition({2, 0, 2});
    world->runFor(2.9);
    ASSERT_TRUE(zombieRef);
    EXPECT_TRUE(animOf(z).getBool("ChaseRun"));
    EXPECT_EQ(need(z.getComponent<NavAgent>()).destination(), player->position());
    EXPECT_EQ(z.position(), fellAt);
    EXPECT_EQ(animOf(z).currentState(0), "Z_FallingBack");
    while (zombieRef && world->time().time() < died + 4) world->step();
    EXPECT_FALSE(zombieRef);
    EXPECT_NEAR(world->time().time(), died + 3, 1.5 * kFrame);
    EXPECT_EQ(SceneController::temporaryKills, 1);
}

// A template missing a part stops the death at the step that needs it; what came before holds.
TEST_F(ZombieTest, BrokenTemplatesStopTheDeathAtTheMissingPartWithTheKillKept) {
    struct Case {
        const char* name;
        Parts parts;
        bool agentStopped, turningCleared, bodyGone, capsuleGone;
        const char* reported;  // the lookup that found nothing
    };
    const std::vector<Case> cases = {
        {"no agent", {false, true, true, true}, false, false, false, false, "NavAgent"},
        {"no controller", {true, false, true, true}, true, false, false, false, "EnemyController"},
        {"no rigid body", {true, true, false, true}, true, true, false, false, "RigidBody"},
        {"no capsule", {true, true, true, false}, true, true, true, false, "CapsuleCollider"},
        {"whole", {}, true, true, true, true, nullptr},
    };
    std::vector<std::string> reported;
    for (const Case& c : cases)
        if (c.reported)
            reported.push_back("no " + std::string(c.reported) + " was found where one was needed");
    test::allowMisses(reported);
    open([this](World& w) { pointPlayer(w, {0, 0, -30}); });
    int kills = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& z = spawn({0, 0, 0}, "zombie1", c.parts);
        Ref<GameObject> ref(z);
        world->step();
        need(z.getComponent<Enemy>()).TakeDamage(100);  // a throw would fail the test here
        ++kills;
        EXPECT_EQ(SceneController::temporaryKills, kills);
        EXPECT_EQ(SceneController::totalDamage, 35.0f * kills);
        EXPECT_EQ(animOf(z).currentState(0), "Z_FallingBack");
        world->step();
        if (c.parts.agent) {
            EXPECT_EQ(need(z.getComponent<NavAgent>()).isStopped(), c.agentStopped);
        }
        if (c.parts.controller) {
            EXPECT_EQ(controllerOf(z).rotateTowardsPlayer, !c.turningCleared);
        }
        if (c.parts.body) {
            EXPECT_EQ(z.getComponent<RigidBody>() == nullptr, c.bodyGone);
        }
        if (c.parts.capsule) {
            EXPECT_EQ(z.getComponent<CapsuleCollider>() == nullptr, c.capsuleGone);
        }
        // A broken zombie still counts once however often it is hit.
        need(z.getComponent<Enemy>()).TakeDamage(100);
        EXPECT_EQ(SceneController::temporaryKills, kills);
        world->runFor(3.05);
        EXPECT_FALSE(ref) << "removal was scheduled before the missing part";
    }
    EXPECT_EQ(test::missed(*world), reported) << "each broken zombie names its missing part";
}

TEST_F(ZombieTest, ExplodingObjectBurstsAndGoesAfterASecondCountingNothing) {
    Ref<GameObject> barrel, blast, label;
    open([&](World& w) {
        GameObject& b = w.createObject("Barrel");
        b.addComponent<MeshRenderer>();
        auto& h = b.addComponent<EnemyHealth>();
        GameObject& e = w.createObject("Explosion");
        e.setActive(false);
        h.explosion = e;
        GameObject& l = w.createObject("Label", &b);
        l.addComponent<MeshRenderer>();
        barrel = b, blast = e, label = l;
    });
    auto& h = need(barrel->getComponent<EnemyHealth>());
    world->step();
    h.DeductHealth(60);
    world->step();
    EXPECT_FALSE(blast->activeSelf());
    h.DeductHealth(40);
    EXPECT_TRUE(blast->activeSelf());
    world->step();
    EXPECT_EQ(barrel->getComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(label->getComponent<MeshRenderer>(), nullptr) << "its children stay visible";
    world->runFor(0.9);
    EXPECT_TRUE(barrel);
    world->runFor(0.15);
    EXPECT_FALSE(barrel);
    EXPECT_EQ(SceneController::temporaryKills, 0);
}

// --- end to end --------------------------------------------------------------------------------

// A spawner puts a kind-3 zombie behind the wall; it finds its way round to a player standing
// still, its attack animation switches the attack volume on, and the player loses a kind-3 blow.
TEST_F(ZombieTest, SpawnedZombieWalksToThePlayerAndItsAttackTakesItsBlow) {
    Ref<PlayerMovement> body;
    Ref<ZombiesSpawner> spawner;
    open([&](World& w) {
        GameObject& p = w.createObject("Player");
        p.layer = kPlayerLayer;
        p.setPosition({0, 0, 0});
        auto& cc = p.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        auto& m = p.addComponent<PlayerMovement>();
        m.controller = cc;
        m.MySpeed = 5;
        m.groundMask = 1u << 0;
        m.groundCheck = w.createObject("GroundCheck", &p);
        m.walkingsound = p.addComponent<AudioSource>();
        m.anim = p.addComponent<Animator>();
        m.slider =
            w.createObject("HealthBar").addComponent<Slider>(Slider::Settings{0, 100, false, 100});
        m.fill = w.createObject("Fill").addComponent<Image>();
        GameObject& blood = w.createObject("BloodPanel");
        blood.setActive(false);
        m.bloodPanelDamageIndicator = blood;
        auto& level = w.createObject("LevelController").addComponent<SceneController>();
        level.killsText.leaveEmpty();  // no HUD here: the kill check ends at its first step
        m.sceneController = level;
        p.addComponent<PlayerManager>().player = p;
        body = m;

        GameObject& point = w.createObject("SpawnPoint");
        point.setPosition({0, 0, 12});
        auto& s = w.createObject("Spawner").addComponent<ZombiesSpawner>();
        s.totalZombies = 1;
        s.nextZombieSpawnTime = 1;
        s.zombiesPrefab = zombie("zombie3");
        s.spawnPoint = point;
        spawner = s;
    });
    world->runFor(1.1);
    GameObject* zp = world->find("Zombie");
    ASSERT_NE(zp, nullptr);
    GameObject& z = *zp;
    controllerOf(z).lookRadius = 20;
    Collider& hand = handOf(z);
    EXPECT_FALSE(hand.enabled()) << "the template keeps the attack volume off";

    bool crossedWall = false, handWasOn = false;
    double firstBlow = -1;
    for (int f = 0; f < 60 * 15 && firstBlow < 0; ++f) {
        world->step();
        const Vec3 at = z.position();
        if (std::fabs(at.x) < 6 && std::fabs(at.z - 8) < 0.5f) crossedWall = true;
        if (hand.enabled()) handWasOn = true;
        if (body->health < 100) firstBlow = world->time().time();
    }
    EXPECT_FALSE(crossedWall) << "it went round the wall";
    ASSERT_GT(firstBlow, 0) << "the zombie never struck";
    EXPECT_TRUE(handWasOn);
    EXPECT_FLOAT_EQ(body->health, 100 - PlayerMovement::blowFor("zombie3"));
    EXPECT_EQ(animOf(z).currentState(0), "AttackPlayer");
    EXPECT_LT(distance(z.position(), body->gameObject().position()), 1.6f + 0.05f);
    // One blow per swing: the volume goes off and on again before the next one lands.
    world->runFor(1.3);
    EXPECT_FLOAT_EQ(body->health, 100 - 2 * PlayerMovement::blowFor("zombie3"));
}

// Two runs of a chase with the same frames end in the same state, bit for bit.
TEST_F(ZombieTest, TwoRunsOfAChaseAgreeBitForBit) {
    auto run = [this] {
        open([this](World& w) { pointPlayer(w, {0, 0, 0}); });
        for (int i = 0; i < 6; ++i) spawn({-6.0f + 2.5f * i, 0, 14});
        for (int f = 0; f < 60 * 6; ++f) {
            player->setPosition({3 * std::sin(f / 60.0f), 0, 0});
            world->step();
        }
        need(world->findObjectOfType<Enemy>()).TakeDamage(60);
        world->runFor(1);
        return world->stateHash();
    };
    const uint64_t first = run();
    world.reset();
    scenes = SceneRegistry{};
    levels::resetStatics();
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace horde
