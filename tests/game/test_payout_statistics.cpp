// Banking a won level into the career totals and the wallet, and the career panel with its
// rank, read back from the save file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameTestWorld.h"
#include "base/DataHandler.h"

namespace horde::test {
namespace {

class Payout : public GameTestWorld {
protected:
    Ref<SceneController> controller;
    // Plays `level` until it is won with `kills` kills of `share` damage each.
    void winLevel(int level, int kills, float share) {
        DataHandler::levelNumber = level;
        if (!world) {
            start("Dust");
        } else {
            world->loadScene("Dust");
            world->step();  // the load happens at the end of this frame
        }
        world->step();  // the controller's set-up
        controller = world->findObjectOfType<SceneController>();
        for (int i = 0; i < kills; ++i) killZombie(share);
        world->runFor(1.1);
        ASSERT_TRUE(controller->winPanel->activeSelf());
    }
    void pay() {
        press([&] { controller->ApplyStatistics(); });
    }
    void saveCareer(float s, float d, float k) {
        keys::write(*store, keys::score, s);
        keys::write(*store, keys::damage, d);
        keys::write(*store, keys::kills, k);
    }
};

TEST_F(Payout, AWonLevelAddsItsFiguresToTheCareerAndItsCoinsToTheWallet) {
    saveCareer(1000, 400, 20);
    keys::write(*store, keys::MoneySave, 61);
    start("MainMenu");  // the statistics panel shows and loads the career
    world->step();
    winLevel(10, 15, 20);  // score 600, reward 39.6
    pay();
    EXPECT_FLOAT_EQ(Statistics::totalScore, 1600);
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 1600);
    EXPECT_FLOAT_EQ(savedFloat(keys::damage), 700);
    EXPECT_FLOAT_EQ(savedFloat(keys::kills), 35);
    EXPECT_EQ(savedInt(keys::MoneySave), 100) << "39 coins, the fraction dropped";

    press([&] { controller->HomeButton(); });
    world->step();
    world->step();
    EXPECT_EQ(label("MoneyText"), "100");
    EXPECT_EQ(label("TotalScoreText"), "1600");
    EXPECT_EQ(label("TotalKillsText"), "35");
    EXPECT_EQ(label("LevelText"), "5");
}

TEST_F(Payout, ALevelWonBeforeThePanelWasShownAddsToTheSavedCareer) {
    saveCareer(1000, 400, 20);  // left by an earlier run; this run starts in a level
    winLevel(1, 1, 30);         // score 50
    pay();
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 1050) << "not overwritten with this level alone";
    EXPECT_FLOAT_EQ(savedFloat(keys::damage), 430);
    EXPECT_FLOAT_EQ(savedFloat(keys::kills), 21);
    // The next level in the same run adds on top, loading nothing again.
    press([&] { controller->NextLevel(); });
    winLevel(2, 2, 5);  // score 50
    pay();
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 1100);
    EXPECT_FLOAT_EQ(savedFloat(keys::kills), 23);
}

TEST_F(Payout, ADoubleTapPaysOncePerLevel) {
    winLevel(10, 15, 20);
    pay();
    pay();
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 600);
    EXPECT_FLOAT_EQ(savedFloat(keys::kills), 15);
    EXPECT_EQ(MoneySystem::GetMoney(*world), 39);
    EXPECT_EQ(savedInt(keys::MoneySave), 39);
    // A restart is a new set-up: that level pays again.
    press([&] { controller->RestartFakeButton(); });
    winLevel(10, 15, 20);
    pay();
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 1200);
    EXPECT_EQ(savedInt(keys::MoneySave), 78);
}

TEST_F(Payout, KillsAfterTheWinArePaidAsTheLastCheckLeftThem) {
    winLevel(1, 1, 10);  // score 30, 1 coin
    killZombie(50);
    world->runFor(1.0);
    pay();
    EXPECT_FLOAT_EQ(savedFloat(keys::score), 100);
    EXPECT_EQ(savedInt(keys::MoneySave), 6);  // 100 / 15 - 0.4 = 6.27
}

// --- the career panel ---------------------------------------------------------------------

TEST(Rank, EachTotalFallsInExactlyOneRank) {
    struct Case {
        float total;
        int rank;  // 0: no rank
    } cases[] = {
        {0, 0},
        {0.99f, 0},
        {-5, 0},
        {std::nanf(""), 0},
        {1, 1},
        {100, 1},
        {100.5f, 2},
        {101, 2},
        {250, 2},
        {250.4f, 3},
        {251, 3},
        {600.4f, 4},
        {1000, 4},
        {1000.01f, 5},
        {15000, 8},
        {25001, 10},
        {35000, 10},
        {35000.5f, 11},
        {165000, 23},
        {165000.5f, 24},
        {175000, 24},
        {175000.02f, 25},
        {175001, 25},
        {1e9f, 25},
        {std::numeric_limits<float>::infinity(), 25},
    };
    for (const Case& c : cases) EXPECT_EQ(rankForScore(c.total), c.rank) << "total " << c.total;
    // No gaps anywhere: along a walk over the whole table the rank never skips or falls.
    int last = 0;
    for (float t = 0.5f; t < 180000; t += 0.25f) {
        int r = rankForScore(t);
        ASSERT_TRUE(r == last || r == last + 1) << "total " << t;
        last = r;
    }
    EXPECT_EQ(last, 25);
}

class CareerPanel : public GameTestWorld {
protected:
    Ref<Statistics> panel;
    void show() {
        if (!world) {
            start("MainMenu");
            panel = world->findObjectOfType<Statistics>();
        } else {
            panel->gameObject().setActive(false);
            panel->gameObject().setActive(true);
        }
    }
};

TEST_F(CareerPanel, ShowsTheSavedTotalsRoundedWithTheRank) {
    keys::write(*store, keys::score, 600.4f);
    keys::write(*store, keys::damage, 12.7f);
    keys::write(*store, keys::kills, 31);
    show();
    EXPECT_EQ(label("TotalScoreText"), "600");
    EXPECT_EQ(label("TotalDamageText"), "13");
    EXPECT_EQ(label("TotalKillsText"), "31");
    EXPECT_EQ(label("LevelText"), "4");
    EXPECT_TRUE(Statistics::totalsLoaded);
}

TEST_F(CareerPanel, ATotalBelowOneKeepsTheRankShownAndAGapNoLongerDoes) {
    scenes.add("MainMenu", [this](World& w) {
        buildMainMenu(w);
        need(w.findObjectOfType<Statistics>()).level = 1;  // the scene's rank for no score
    });
    show();  // a fresh installation
    EXPECT_EQ(label("TotalScoreText"), "0");
    EXPECT_EQ(label("TotalDamageText"), "0");
    EXPECT_EQ(label("LevelText"), "1");

    keys::write(*store, keys::score, 250.4f);
    show();
    EXPECT_EQ(label("LevelText"), "3") << "between 250 and 251";
    keys::write(*store, keys::score, 0.5f);
    show();
    EXPECT_EQ(label("LevelText"), "3") << "the previous rank stays";
    keys::write(*store, keys::score, 175000.5f);
    show();
    EXPECT_EQ(label("LevelText"), "25");
}

}  // namespace
}  // namespace horde::test
