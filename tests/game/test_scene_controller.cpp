// The level controller in a fixture level scene: the once-a-second kill check, the win and
// death displays, the score and reward, and the end-of-level navigation.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "player/MobileInputs.h"
#include "test_weapon_rig.h"
#include "weapons/WeaponSelector.h"
#include "zombies/ZombieKinds.h"

namespace horde::test {
namespace {

using S = SceneController;
constexpr double kFrame = 1.0 / 60.0;

class LevelPlay : public GameTestWorld {
protected:
    LevelObjects lv;
    // Loads the level scene for `level` and runs its first frame (the controller's set-up).
    void play(int level) {
        DataHandler::levelNumber = level;
        start("Dust");
        lv = levelObjects();
        world->step();
    }
    // Game seconds from now until the win display shows, giving up after `limit`.
    double secondsUntilWin(double limit = 5) {
        const double t0 = world->time().time();
        while (!lv.winPanel->activeSelf() && world->time().time() - t0 < limit) world->step();
        return world->time().time() - t0;
    }
};

TEST_F(LevelPlay, TheWinComesAtTheFirstCheckAfterTheTargetKill) {
    play(1);
    world->runFor(0.4);
    EXPECT_EQ(lv.killsText->text, "") << "no check before one second";
    killZombie(30);
    EXPECT_FALSE(lv.winPanel->activeSelf()) << "kills are compared once a second, not at once";
    const double waited = secondsUntilWin();
    EXPECT_LE(waited, 0.6 + kFrame) << "the first check, one second after set-up";
    EXPECT_EQ(lv.killsText->text, "1");

    // A kill right after a check waits for the next check: at most one second.
    resetGameStatics();
    play(2);
    world->runFor(1.0);  // past the first check
    killZombie(10);
    killZombie(10);
    const double late = secondsUntilWin();
    EXPECT_GT(late, 0.9);
    EXPECT_LE(late, 1.0 + kFrame);
}

TEST_F(LevelPlay, WinShowsTheFiguresAndHidesTheWeaponsThreeSecondsLater) {
    play(10);
    for (int i = 0; i < 15; ++i) killZombie(20);  // damage total 300
    secondsUntilWin();
    EXPECT_EQ(lv.enemyKilledText->text, "15");
    EXPECT_EQ(lv.totalDamageText->text, "300");
    EXPECT_EQ(lv.scoreText->text, "600");
    EXPECT_EQ(lv.rewardText->text, "39") << "reward 39.6 shows the 39 coins it pays";
    EXPECT_FLOAT_EQ(S::score, 600);
    EXPECT_FLOAT_EQ(S::reward, 39.6f);
    EXPECT_EQ(lv.controller->myReward, 39) << "the coins paid drop the fraction";
    EXPECT_TRUE(lv.weapons->activeSelf());
    EXPECT_FALSE(lv.winPanelPanel->activeSelf());

    world->runFor(2.9);
    EXPECT_TRUE(lv.weapons->activeSelf());
    world->runFor(0.2);
    EXPECT_FALSE(lv.weapons->activeSelf());
    EXPECT_TRUE(lv.cameraUI->activeSelf());
    EXPECT_TRUE(lv.winPanelPanel->activeSelf());
    EXPECT_FALSE(lv.diePanel->activeSelf());
}

TEST_F(LevelPlay, RepeatedWinsRecomputeTheFiguresFromLaterKills) {
    play(1);
    killZombie(7.5f);
    secondsUntilWin();
    EXPECT_EQ(lv.scoreText->text, "27.5");
    EXPECT_EQ(lv.totalDamageText->text, "7.5") << "fractions show";
    EXPECT_EQ(lv.controller->myReward, 1);  // 27.5 / 15 - 0.4 = 1.43
    // A missile still in flight kills two more after the win.
    killZombie(100);
    killZombie(100);
    world->runFor(1.0);
    EXPECT_EQ(lv.killsText->text, "3");
    EXPECT_EQ(lv.enemyKilledText->text, "3");
    EXPECT_EQ(lv.scoreText->text, "267.5");
    EXPECT_EQ(lv.rewardText->text, "17");  // 17.43
    EXPECT_EQ(lv.controller->myReward, 17);
}

TEST_F(LevelPlay, ALevelOutsideTheTableIsWonWithNothingAtTheFirstCheck) {
    play(0);
    world->runFor(0.95);
    EXPECT_FALSE(lv.winPanel->activeSelf());
    world->runFor(0.1);
    EXPECT_TRUE(lv.winPanel->activeSelf());
    EXPECT_EQ(lv.killsText->text, "0");
    EXPECT_EQ(lv.scoreText->text, "0");
    EXPECT_FLOAT_EQ(S::reward, -0.4f);
    EXPECT_EQ(lv.rewardText->text, "0");
    EXPECT_EQ(lv.controller->myReward, 0);
}

TEST_F(LevelPlay, DeathShowsItsDisplayAndHidesTheWeaponsAfterOnePointTwoSeconds) {
    play(5);
    for (int frame = 0; frame < 30; ++frame) {  // the body calls Die every frame at 0 health
        press([&] { lv.controller->Die(); });
        world->step();
    }
    EXPECT_TRUE(lv.diePanel->activeSelf());
    EXPECT_TRUE(lv.weapons->activeSelf()) << "0.5 s after the first Die";
    world->runFor(0.75);
    EXPECT_FALSE(lv.weapons->activeSelf());
    EXPECT_TRUE(lv.cameraUI->activeSelf());
    EXPECT_FALSE(lv.winPanel->activeSelf());
    // The game goes on: a target reached after the death still declares the win.
    for (int i = 0; i < 5; ++i) killZombie(10);
    EXPECT_LE(secondsUntilWin(), 1.0 + kFrame);
    EXPECT_TRUE(lv.diePanel->activeSelf()) << "both displays are up";
}

TEST_F(LevelPlay, FallingAfterTheWinShowsTheDeathDisplayToo) {
    play(1);
    killZombie(10);
    secondsUntilWin();
    world->runFor(0.5);
    press([&] { lv.controller->Die(); });
    EXPECT_TRUE(lv.diePanel->activeSelf());
    world->runFor(1.3);
    EXPECT_FALSE(lv.weapons->activeSelf()) << "hidden 1.2 s after the death, before the win's 3 s";
    EXPECT_FALSE(lv.winPanelPanel->activeSelf());
}

// The kill count's label left unset, or gone: the kill check ends at that step, for good, and
// the game (a world that is not strict) names the field and the call once on stderr.
TEST_F(LevelPlay, AMissingLabelStopsTheKillCheckAtThatStepAndSaysWhichLabel) {
    strict = false;
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "never set");
        const std::string reported =
            destroyed ? "SceneController.killsText refers to a Text that was destroyed"
                      : "SceneController.killsText is not set";
        resetGameStatics();
        DataHandler::levelNumber = 1;
        start("Dust");
        lv = levelObjects();
        if (destroyed)
            world->destroy(need(world->find("KillsText")));
        else
            lv.controller->killsText.reset();
        testing::internal::CaptureStderr();
        world->step();
        killZombie(10);
        world->runFor(3);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(lv.winPanel->activeSelf());
        EXPECT_EQ(lv.controller->runningRoutines("SlowUpdate"), 0);
        EXPECT_EQ(err, "horde: missing reference: " + reported +
                           " (in SceneController routine on \"LevelController\"); the call ended "
                           "there (later misses in SceneController routine are not shown)\n");
    }
}

// --- end of level -------------------------------------------------------------------------

struct EndAction {
    const char* name;
    void (SceneController::*button)();
    int changer;
    const char* scene;  // where it leads
    int levelAfter;     // level number after it, from 30
};

void PrintTo(const EndAction& a, std::ostream* os) { *os << a.name; }

class EndOfLevel : public LevelPlay, public ::testing::WithParamInterface<EndAction> {};

const EndAction kEndActions[] = {
    {"HomeAfterWin", &SceneController::HomeFakeButtonHere, 0, "MainMenu", 31},
    {"NextLevel", &SceneController::NextlevelFakeButtonHere, 1, "Jungle", 31},
    {"Restart", &SceneController::RestartFakeButton, 2, "Dust", 30},
    {"HomeAfterLoss", &SceneController::HomeLoseFakeButtonHere, 3, "MainMenu", 30},
};

void expectArrived(World& w, const EndAction& a, int levelAfter) {
    EXPECT_EQ(w.sceneName(), a.scene);
    EXPECT_EQ(DataHandler::levelNumber, levelAfter);
    if (std::string(a.scene) != "MainMenu") {
        SceneController& c = need(w.findObjectOfType<SceneController>());
        EXPECT_EQ(c.killTarget(), levelAfter == 31 ? 18.0f : 100.0f) << "the new level's row";
        EXPECT_FALSE(c.winPanel->activeSelf()) << "a fresh scene";
    }
}

TEST_P(EndOfLevel, WithoutANotificationActsAtOnce) {
    const EndAction& a = GetParam();
    play(30);
    S::dustLevelToUnlock = 7;  // left by an earlier level
    press([&] { (lv.controller.require().*a.button)(); });
    EXPECT_FALSE(lv.notificationPanel->activeSelf());
    world->step();
    expectArrived(*world, a, a.levelAfter);
    if (a.levelAfter == 31) {
        EXPECT_EQ(S::dustLevelToUnlock, 31);
        EXPECT_EQ(S::jungleLevelToUnlock, 1);
        EXPECT_EQ(S::cityLevelToUnlock, -19);
    } else {
        EXPECT_EQ(S::dustLevelToUnlock, 7) << "restart and home after a loss hand on nothing";
    }
}

TEST_P(EndOfLevel, WithANotificationReadyShowsThePanelFirst) {
    const EndAction& a = GetParam();
    play(30);
    OnlineNotifications::ready = true;
    press([&] { (lv.controller.require().*a.button)(); });
    EXPECT_EQ(lv.controller->changer, a.changer);
    EXPECT_TRUE(lv.notificationPanel->activeSelf());
    world->step();
    EXPECT_EQ(world->sceneName(), "Dust");
    EXPECT_EQ(DataHandler::levelNumber, 30) << "nothing happens until the panel is closed";
    EXPECT_TRUE(lv.controller) << "the scene is still the same";

    press([&] { lv.controller->CancelNotificationButton(); });
    world->step();
    expectArrived(*world, a, a.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EndOfLevel, ::testing::ValuesIn(kEndActions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelPlay, ClosingThePanelWithAnUnknownActionDoesNothing) {
    play(4);
    lv.controller->changer = 9;
    press([&] { lv.controller->CancelNotificationButton(); });
    world->step();
    EXPECT_TRUE(lv.controller);
    EXPECT_EQ(DataHandler::levelNumber, 4);
}

// Next level plays the next level in its own map's scene; after the last level it goes home.
TEST_F(LevelPlay, NextLevelLoadsTheNextLevelsMapAndGoesHomeAfterTheLast) {
    struct Case {
        int won;
        const char* scene;
        float target;  // of the next level
    };
    const Case cases[] = {{29, "Dust", 100}, {30, "Jungle", 18}, {49, "Jungle", 100},
                          {50, "City", 18},  {69, "City", 100},  {70, "MainMenu", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        world.reset();
        resetGameStatics();
        play(c.won);
        for (int i = 0; i < lv.controller->killTarget(); ++i) killZombie(10);
        secondsUntilWin();
        press([&] { lv.controller->NextlevelFakeButtonHere(); });
        world->step();
        EXPECT_EQ(world->sceneName(), c.scene);
        EXPECT_EQ(DataHandler::levelNumber, c.won + 1);
        EXPECT_EQ(S::dustLevelToUnlock, c.won + 1);
        EXPECT_EQ(S::cityLevelToUnlock, c.won + 1 - 50);
        if (std::string(c.scene) == "MainMenu") continue;
        lv = levelObjects();
        EXPECT_EQ(lv.controller->killTarget(), c.target);
        world->runFor(1.1);
        EXPECT_FALSE(lv.winPanel->activeSelf()) << "a level with a target is not won at once";
    }
}

// The map progress is saved at the win, not only when the main menu loads: win level 2, go on to
// level 3 and quit there, and the next start finds level 3 open. A level's win saves what the
// menu would raise from the level reached, once; a level outside the table saves nothing.
TEST_F(LevelPlay, TheProgressIsSavedTheMomentTheLevelIsWon) {
    auto saved = [&](const keys::IntKey& k) { return Store(dir).getInt(k.name, -1); };
    play(2);
    killZombie(10);
    killZombie(10);
    world->runFor(0.9);
    EXPECT_EQ(saved(keys::levelReachedDust), -1) << "nothing before the win";
    secondsUntilWin();
    EXPECT_EQ(saved(keys::levelReachedDust), 3);
    press([&] { lv.controller->NextlevelFakeButtonHere(); });
    world->step();
    ASSERT_EQ(DataHandler::levelNumber, 3);
    world->runFor(5);  // playing level 3, then the process ends
    world.reset();
    store.reset();
    EXPECT_EQ(saved(keys::levelReachedDust), 3);

    struct Case {
        int won;
        int dust, jungle, city;  // saved afterwards; -1: never written
    };
    const Case cases[] = {{30, 31, 1, -1}, {35, 36, 6, -1}, {70, 71, 41, 21}, {0, -1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        ASSERT_TRUE(Store(dir).clear());
        store = std::make_unique<Store>(dir);
        resetGameStatics();
        play(c.won);
        for (int i = 0; i < lv.controller->killTarget(); ++i) killZombie(10);
        secondsUntilWin();
        world->runFor(2);  // two more wins, the same progress
        EXPECT_EQ(saved(keys::levelReachedDust), c.dust);
        EXPECT_EQ(saved(keys::levelReachedJungle), c.jungle);
        EXPECT_EQ(saved(keys::levelReachedCity), c.city);
        world.reset();
        store.reset();
    }

    // A higher progress already saved is never lowered.
    ASSERT_TRUE(Store(dir).clear());
    store = std::make_unique<Store>(dir);
    keys::write(*store, keys::levelReachedDust, 12);
    resetGameStatics();
    play(4);
    for (int i = 0; i < 4; ++i) killZombie(10);
    secondsUntilWin();
    EXPECT_EQ(saved(keys::levelReachedDust), 12);
}

// A level's set-up starts the state of one level afresh in the controller's creation step, so
// before the set-up of the objects made ahead of it: the kind spawner copies its count and the
// selector brings the gun into the hand (raising its flag) after the reset, not before it.
// What outlives a level (the record, the unlock statics) is kept.
class LevelSetUp : public WeaponWorld {};

TEST_F(LevelSetUp, TheLastLevelsStateIsGoneBeforeAnythingOfTheNewLevelIsSetUp) {
    // What a level left behind: figures, another kind's spawner count, the launcher's flag,
    // aiming statics of every controller.
    S::temporaryKills = 12;
    S::score = 400;
    S::reward = 26;
    S::totalDamage = 160;
    ZombieTwo::totalZombies = 9;
    ZombieTwo::nextZombieSpawnTime = 4;
    MobileInputs::selectWeaponKind(WeaponKind::Rocket);
    Gun::isAimingInt = 1;
    Gun::scopeSensivityInt = 2;
    Pistel::isAimingInt = Pistel::scopeSensivityInt = 1;
    Shotgun::isAimingInt = Shotgun::scopeSensivityInt = 1;
    Rocket::isAimingInt = 1;
    S::dustLevelToUnlock = 7;
    DataHandler::levelNumber = 3;  // kind 1: 2 zombies every 7 s; kind 2: 1 after 10 s
    DataHandler::selectedGun = 3;  // the agram, a rifle

    GameObject& spawner = world->createObject("KindOne");
    spawner.addComponent<ZombieOne>();
    auto& selector = rig->addComponent<WeaponSelector>();
    selector.agram = weapon<Gun>("agram", 30).gameObject();
    world->createObject("LevelController").addComponent<SceneController>();  // created: awake

    EXPECT_EQ(S::temporaryKills + S::score + S::reward + S::totalDamage, 0);
    EXPECT_EQ(ZombieTwo::totalZombies, 0);
    EXPECT_EQ(ZombieTwo::nextZombieSpawnTime, 0);
    EXPECT_FALSE(MobileInputs::rocketSelected || MobileInputs::assultSelected);
    for (int aimStatic :
         {Gun::isAimingInt, Gun::scopeSensivityInt, Pistel::isAimingInt, Pistel::scopeSensivityInt,
          Shotgun::isAimingInt, Shotgun::scopeSensivityInt, Rocket::isAimingInt})
        EXPECT_EQ(aimStatic, 0);
    EXPECT_EQ(S::zombie1number, findLevelRow(3)->kinds[0].number) << "then the row";
    EXPECT_EQ(S::dustLevelToUnlock, 7);
    EXPECT_EQ(DataHandler::selectedGun, 3);

    world->step();  // the set-up of every object, in creation order
    EXPECT_EQ(ZombieOne::totalZombies, 2);
    EXPECT_FLOAT_EQ(ZombieOne::nextZombieSpawnTime, 7);
    EXPECT_TRUE(MobileInputs::assultSelected);
    EXPECT_FALSE(MobileInputs::rocketSelected);
    EXPECT_TRUE(selector.agram->activeSelf());
}

}  // namespace
}  // namespace horde::test
