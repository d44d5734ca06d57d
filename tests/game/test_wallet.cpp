// The coin wallet: its set-up from "MoneySave", purchases, rewards, the wallet made on demand,
// two wallets in one scene, and a balance that reaches the save file with every change.
#include <gtest/gtest.h>

#include <limits>

#include "GameTestWorld.h"

namespace horde::test {
namespace {

// Exercises the coin balance end to end: a test writes a saved balance, starts a scene and steps
// it so the wallet's set-up reads that balance, then calls the static purchase and reward
// functions. Results are compared in up to four places: the balance in use, the static mirror, the
// on-screen label and the store. The store changes within the call itself, while label and mirror
// are checked only after a further step. The save interval is chosen before the scene starts, long
// or short, to tell a save made by a change from one made by a tick.
class Wallet : public GameTestWorld {
protected:
    MoneySystem& menuWallet() const {
        return need(need(world->find("MoneySystem")).getComponent<MoneySystem>());
    }
};

TEST_F(Wallet, AFreshInstallationShowsNoCoinsAndSavesZero) {
    start("MainMenu");
    world->step();
    world->step();
    EXPECT_EQ(label("MoneyText"), "0");
    EXPECT_EQ(MoneySystem::mymymoney, 0);
    world->runFor(menuWalletInterval);
    EXPECT_EQ(savedInt(keys::MoneySave), 0);
    EXPECT_EQ(store->getInt("MoneySave", -1), 0) << "written, not merely absent";
}

// One row of the purchase table. For a refused purchase `after` equals `balance`, since nothing
// may be taken.
struct Purchase {
    int balance, cost;
    bool bought;
    int after;
};

TEST_F(Wallet, APurchaseNeedsTheWholeCost) {
    // The rows sit on the boundary: 500 pays for 500, 499 does not, and a cost of 0 succeeds even
    // with an empty wallet.
    const Purchase cases[] = {
        {500, 500, true, 0}, {499, 500, false, 499}, {1000, 1, true, 999},
        {0, 0, true, 0},     {0, 1, false, 0},
    };
    for (const Purchase& p : cases) {
        SCOPED_TRACE(std::to_string(p.balance) + " buys " + std::to_string(p.cost));
        // Each row starts a new scene over the same store, so the statics are reset and the
        // balance overwritten before start, or the previous row's wallet would carry over.
        resetGameStatics();
        keys::write(*store, keys::MoneySave, p.balance);
        start("MainMenu");
        world->step();
        EXPECT_EQ(MoneySystem::GetMoney(*world), p.balance);
        EXPECT_EQ(MoneySystem::BuyItem(*world, p.cost), p.bought);
        EXPECT_EQ(MoneySystem::GetMoney(*world), p.after);
        // Read before the next step, so only the purchase itself can have written it.
        EXPECT_EQ(savedInt(keys::MoneySave), p.after) << "saved with the change";
        world->step();
        EXPECT_EQ(label("MoneyText"), std::to_string(p.after));
        EXPECT_EQ(MoneySystem::mymymoney, p.after);
    }
}

TEST_F(Wallet, APurchaseJustBeforeLeavingTheMenuIsKept) {
    menuWalletInterval = 60;  // no save tick before the menu is left
    keys::write(*store, keys::MoneySave, 800);
    start("MainMenu");
    world->runFor(1);
    ASSERT_TRUE(MoneySystem::BuyItem(*world, 300));
    world->loadScene("Dust");
    world->step();
    world->loadScene("MainMenu");
    world->step();
    world->step();
    // 800 - 300 = 500. A lost purchase would show 800, a cost taken twice 200.
    EXPECT_EQ(label("MoneyText"), "500") << "neither the old balance back nor the cost twice";
    EXPECT_EQ(savedInt(keys::MoneySave), 500);
}

TEST_F(Wallet, AddMoneyWithoutAWalletMakesOneOverTheSavedBalance) {
    keys::write(*store, keys::MoneySave, 100);
    start("Dust");
    ASSERT_EQ(world->find("MoneySystem"), nullptr);
    MoneySystem::AddMoney(*world, 25);
    GameObject* made = world->find("MoneySystem");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(savedInt(keys::MoneySave), 125) << "saved at once, before the new wallet's set-up";
    world->runFor(1);
    // 100 + 25 = 125. If set-up added the saved 100 again, this would be 225.
    EXPECT_EQ(MoneySystem::GetMoney(*world), 125) << "the saved balance is added exactly once";
    EXPECT_EQ(MoneySystem::mymymoney, 125) << "a wallet without a label still mirrors";
    EXPECT_EQ(savedInt(keys::MoneySave), 125);
    EXPECT_EQ(world->find("MoneySystem"), made) << "found again by name, not made twice";
}

TEST_F(Wallet, AnObjectNamedMoneySystemWithoutAWalletGetsOne) {
    keys::write(*store, keys::MoneySave, 40);
    start("Dust");
    // The lookup by name finds this object, but it holds no wallet yet.
    GameObject& bare = world->createObject("MoneySystem");
    MoneySystem::AddMoney(*world, 2);
    EXPECT_NE(bare.getComponent<MoneySystem>(), nullptr);
    world->step();
    EXPECT_EQ(MoneySystem::GetMoney(*world), 42);
}

TEST_F(Wallet, ARewardPaidJustBeforeTheLevelIsLeftReachesTheMenu) {
    keys::write(*store, keys::MoneySave, 10);
    start("Dust");
    world->step();
    MoneySystem::AddMoney(*world, 39);
    world->loadScene("MainMenu");  // in the same frame: the level's wallet never ticks
    world->step();
    world->step();
    EXPECT_EQ(label("MoneyText"), "49");
}

TEST_F(Wallet, TwoWalletsTheLastSetUpIsInUseAndEachMirrorsItsOwn) {
    keys::write(*store, keys::MoneySave, 50);
    // Creation order matters: A is set up before B, and both read the same saved 50. The labels
    // get their own names so they can still be told apart after set-up.
    scenes.add("TwoWallets", [](World& w) {
        for (const char* name : {"WalletA", "WalletB"}) {
            auto& m = w.createObject(name).addComponent<MoneySystem>();
            m.saveInterval = 1;
            m.moneytext = &w.createObject(std::string(name) + "Text").addComponent<Text>();
        }
    });
    start("TwoWallets");
    world->step();
    auto wallets = world->findObjectsOfType<MoneySystem>();
    ASSERT_EQ(wallets.size(), 2u);
    // Both objects now share one name, so a lookup by name could not tell them apart; the
    // references keep A and B distinct.
    Ref<MoneySystem> a = wallets[0], b = wallets[1];
    EXPECT_EQ(a->gameObject().name, "MoneySystem") << "set-up renames the object";
    EXPECT_EQ(b->gameObject().name, "MoneySystem");

    MoneySystem::AddMoney(*world, 5);
    EXPECT_EQ(b->money, 55) << "B was set up last";
    EXPECT_EQ(a->money, 50);
    world->step();
    EXPECT_EQ(label("WalletAText"), "50");
    EXPECT_EQ(label("WalletBText"), "55");
    EXPECT_EQ(MoneySystem::mymymoney, 55) << "B's step runs after A's";
    world->runFor(2.5);  // both save ticks fire, each writes the wallet in use
    EXPECT_EQ(savedInt(keys::MoneySave), 55);

    world->destroy(b->gameObject());
    world->step();
    // The 50 is A's own balance; the 55 in the store is not read back into it.
    EXPECT_EQ(MoneySystem::GetMoney(*world), 50) << "A, found by its name, is in use now";
}

TEST_F(Wallet, ThePeriodicSaveWritesTheBalanceEachInterval) {
    menuWalletInterval = 2;
    start("MainMenu");
    world->step();
    menuWallet().money = 777;  // changed without AddMoney: only a tick saves it
    // Stops short of the 2 s interval; the further 0.3 s below carries the clock past it.
    world->runFor(1.8);
    EXPECT_EQ(savedInt(keys::MoneySave), 0);
    world->runFor(0.3);
    EXPECT_EQ(savedInt(keys::MoneySave), 777);
    EXPECT_EQ(menuWallet().runningRoutines("SaveMoney"), 1);
}

TEST_F(Wallet, TheBalanceIsHeldAtTheIntRangeInsteadOfWrapping) {
    keys::write(*store, keys::MoneySave, 2147483000);
    start("MainMenu");
    world->step();
    MoneySystem::AddMoney(*world, 1000);
    // 2147483000 + 1000 would pass the int maximum by 353, so the balance stops at the maximum.
    EXPECT_EQ(MoneySystem::GetMoney(*world), 2147483647);
    // A negative cost is a gain (no sign check); the sum is held too, and the check cannot
    // overflow.
    EXPECT_TRUE(MoneySystem::BuyItem(*world, std::numeric_limits<int>::min()));
    // Subtracting -2147483648 from the full balance would give 4294967295, which no int holds, so
    // it stays at the maximum.
    EXPECT_EQ(MoneySystem::GetMoney(*world), 2147483647);
    EXPECT_EQ(savedInt(keys::MoneySave), 2147483647);
}

}  // namespace
}  // namespace horde::test
