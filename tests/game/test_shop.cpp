// The gun shop: slots of owned and unowned guns, purchases decided by the wallet, the choice
// of the gun and the way on to the attachment panel or level selection, on the real save file.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "GameTestWorld.h"
#include "base/DataHandler.h"
#include "menus/GunBuyer.h"

namespace horde::test {
namespace {

// The shop's objects, kept by the fixture because hidden objects cannot be found by name.
struct ShopObjects {
    // The scene builder refills all of these on each start of the MainMenu, so a test that resets
    // the world and starts again works with the new world's objects.
    Ref<GunBuyer> shop;
    Ref<GameObject> weaponPanel, buyPanel, congratulationPanel, notEnoughMoneyPanel, levelPanel,
        scopePanel;
    Ref<Text> gunCostText;
    // Thirteen entries make gun 12 a valid index; entries 0 and 1 stay empty, which is why the
    // loops over the overlays begin at 2.
    std::array<Ref<GameObject>, 13> overlay;  // index = gun number, 2 to 12
};

// Ordered by gun number and indexed with gun - 2, so entry 0 is gun 2 and entry 10 is gun 12. A
// changed order would tie an overlay to the wrong gun.
constexpr Ref<GameObject> GunBuyer::*kOverlayFields[] = {
    &GunBuyer::buyFakeImage2,  &GunBuyer::buyFakeImage3, &GunBuyer::buyFakeImage4,
    &GunBuyer::buyFakeImage5,  &GunBuyer::buyFakeImage6, &GunBuyer::buyFakeImage7,
    &GunBuyer::buyFakeImage8,  &GunBuyer::buyFakeImage9, &GunBuyer::buyFakeImage10,
    &GunBuyer::buyFakeImage11, &GunBuyer::buyFakeImage12};

// Same order and index as the overlays. The handler of gun 1 is left out because it takes no cost,
// so its type does not fit this table.
constexpr void (GunBuyer::*kSlots[])(int) = {
    &GunBuyer::ButtonBuyFake2,  &GunBuyer::ButtonBuyFake3, &GunBuyer::ButtonBuyFake4,
    &GunBuyer::ButtonBuyFake5,  &GunBuyer::ButtonBuyFake6, &GunBuyer::ButtonBuyFake7,
    &GunBuyer::ButtonBuyFake8,  &GunBuyer::ButtonBuyFake9, &GunBuyer::ButtonBuyFake10,
    &GunBuyer::ButtonBuyFake11, &GunBuyer::ButtonBuyFake12};

// A test writes any ownership keys first, then calls openMenu, presses slots and confirms. The
// keys have to come before the menu, because the overlays of owned guns are expected to be hidden
// from the start.
class Shop : public GameTestWorld {
protected:
    ShopObjects s;

    void SetUp() override {
        GameTestWorld::SetUp();
        // The main menu: the labelled wallet, then the weapon panel with its shop; the other
        // panels start hidden, the eleven overlays shown.
        scenes.add("MainMenu", [this](World& w) {
            buildMainMenu(w);
            auto hidden = [&](const char* name) {
                GameObject& o = w.createObject(name);
                o.setActive(false);
                return Ref<GameObject>(o);
            };
            GameObject& panel = w.createObject("WeaponPanel");
            GunBuyer& b = panel.addComponent<GunBuyer>();
            // Drops the references into an earlier world before new ones are stored.
            s = {};
            s.shop = b;
            s.weaponPanel = b.weaponPanel = panel;
            s.buyPanel = b.buyPanel = hidden("BuyPanel");
            // The cost text is a child of the buy panel, so it goes in and out of view with it;
            // the tests read it through this reference.
            s.gunCostText = b.gunCostText =
                w.createObject("GunCostText", s.buyPanel.get()).addComponent<Text>();
            s.congratulationPanel = b.congratulationPanel = hidden("CongratulationPanel");
            s.notEnoughMoneyPanel = b.notEnoughMoneyPanel = hidden("NotEnoughMoneyPanel");
            s.levelPanel = b.levelPanel = hidden("LevelPanel");
            s.scopePanel = b.scopePanel = hidden("ScopePanel");
            // The overlays are children of the weapon panel and are left active, so it is the shop
            // that has to hide those of owned guns.
            for (int gun = 2; gun <= 12; ++gun) {
                Ref<GameObject> o = w.createObject("BuyFakeImage" + std::to_string(gun), &panel);
                s.overlay[gun] = b.*kOverlayFields[gun - 2] = o;
            }
        });
    }

    // A main menu over the saved balance, through its first frame.
    void openMenu(int balance) {
        // The balance has to be in the store before the scene starts. The step that follows brings
        // the per-frame mirror of the wallet up to the same value.
        keys::write(*store, keys::MoneySave, balance);
        start("MainMenu");
        world->step();
    }
    // Takes guns 1 to 12; for gun 1 the cost is ignored.
    void pressSlot(int gun, int cost) {
        press([&] {
            GunBuyer& b = *s.shop;
            if (gun == 1) {
                b.ButtonBuyFake1();
                return;
            }
            // Gun 5, for example, takes entry 3, which is ButtonBuyFake5.
            void (GunBuyer::*const slot)(int) = kSlots[gun - 2];
            (b.*slot)(cost);
        });
    }
    // BuyGun takes no argument: what is bought depends on the slot pressed before.
    void confirm() {
        press([&] { s.shop->BuyGun(); });
    }
    // The player back on the weapon panel with every other panel closed.
    void backToWeapons() {
        // Only panels are switched here. The shop's gunNumber and the selected gun keep their
        // values, so checks on them still see what earlier presses did.
        for (auto* p : {&s.buyPanel, &s.congratulationPanel, &s.notEnoughMoneyPanel, &s.levelPanel,
                        &s.scopePanel})
            (*p)->setActive(false);
        s.weaponPanel->setActive(true);
    }
    // Reads the object's own switch and not its parents', so an overlay counts as shown even while
    // the weapon panel around it is hidden.
    static bool shown(const Ref<GameObject>& o) { return need(o.get()).activeSelf(); }
    // The ownership key as the save file holds it; -1 when never written.
    int savedOwnership(int gun) const {
        // Opens a second Store on the same directory, so the answer is what reached the file and
        // not what the running world's store holds. The default of -1 tells a missing key from a
        // saved 0.
        return Store(dir).getInt(need(keys::ownershipKey(gun)).name, -1);
    }
};

TEST_F(Shop, AFreshInstallationSellsGunsTwoToTwelveAndAlwaysOwnsTheFirstPistol) {
    openMenu(0);
    for (int gun = 2; gun <= 12; ++gun) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        EXPECT_TRUE(shown(s.overlay[gun]));
        backToWeapons();
        // Each slot gets its own price, 200 for gun 2 up to 1200 for gun 12, so a text left over
        // from the slot before would be noticed. The balance is 0, so an offer opens even when it
        // cannot be paid.
        pressSlot(gun, 100 * gun);
        EXPECT_TRUE(shown(s.buyPanel));
        EXPECT_EQ(s.gunCostText->text, std::to_string(100 * gun));
        EXPECT_EQ(s.shop->gunNumber, gun);
        EXPECT_EQ(DataHandler::selectedGun, 0) << "an unowned gun is not chosen";
        EXPECT_FALSE(shown(s.scopePanel));
        EXPECT_FALSE(shown(s.levelPanel));
        EXPECT_TRUE(shown(s.weaponPanel));
    }
    backToWeapons();
    pressSlot(1, 0);
    EXPECT_EQ(DataHandler::selectedGun, 1);
    EXPECT_TRUE(shown(s.levelPanel));
    EXPECT_FALSE(shown(s.weaponPanel));
    EXPECT_FALSE(shown(s.buyPanel)) << "gun 1 has no price";
    EXPECT_FALSE(shown(s.scopePanel));
}

TEST_F(Shop, AnOwnedSlotChoosesItsGunAndLeadsToLevelsOrAttachments) {
    // Owned means that the saved value equals the gun's own number, not just any value other than
    // 0.
    for (int gun = 2; gun <= 12; ++gun) keys::write(*store, *keys::ownershipKey(gun), gun);
    openMenu(0);
    struct Case {
        int gun;
        bool straightToLevels;
    };
    // Guns 1, 2, 8 and 12 lead straight to the levels; the other eight open the attachment panel
    // while the weapon panel stays.
    const Case cases[] = {{2, true}, {3, false}, {4, false},  {5, false},  {6, false}, {7, false},
                          {8, true}, {9, false}, {10, false}, {11, false}, {12, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun));
        // Gun 1 has no overlay, so its entry in the array must not be read.
        if (c.gun >= 2) {
            EXPECT_FALSE(shown(s.overlay[c.gun])) << "owned: overlay hidden at start";
        }
        backToWeapons();
        // With a balance of 0 this price could not be paid, so the press also shows that an owned
        // gun ignores it.
        pressSlot(c.gun, 999);
        EXPECT_EQ(DataHandler::selectedGun, c.gun);
        EXPECT_FALSE(shown(s.buyPanel)) << "an owned gun is not offered again";
        EXPECT_EQ(shown(s.levelPanel), c.straightToLevels);
        EXPECT_EQ(shown(s.weaponPanel), !c.straightToLevels);
        EXPECT_EQ(shown(s.scopePanel), !c.straightToLevels);
    }
}

TEST_F(Shop, APurchaseAtExactlyTheBalanceGrantsTheGunAndTheNextPressChoosesIt) {
    openMenu(500);
    pressSlot(5, 500);
    confirm();
    EXPECT_EQ(MoneySystem::GetMoney(*world), 0);
    EXPECT_EQ(savedInt(keys::MoneySave), 0);
    EXPECT_EQ(savedOwnership(5), 5);
    EXPECT_TRUE(shown(s.congratulationPanel));
    EXPECT_FALSE(shown(s.overlay[5]));
    EXPECT_FALSE(shown(s.buyPanel));
    EXPECT_FALSE(shown(s.notEnoughMoneyPanel));
    EXPECT_EQ(DataHandler::selectedGun, 0) << "buying does not choose";
    EXPECT_FALSE(shown(s.scopePanel));
    // The purchase must uncover its own slot only.
    for (int gun = 2; gun <= 12; ++gun) {
        if (gun != 5) {
            EXPECT_TRUE(shown(s.overlay[gun])) << gun;
        }
    }
    world->step();
    EXPECT_EQ(label("MoneyText"), "0");

    backToWeapons();
    pressSlot(5, 500);
    EXPECT_EQ(DataHandler::selectedGun, 5);
    EXPECT_TRUE(shown(s.scopePanel));
    EXPECT_FALSE(shown(s.buyPanel));
    EXPECT_EQ(MoneySystem::GetMoney(*world), 0);

    // A later run of the game still owns it.
    world.reset();
    // Statics outlive the world. Without this reset selectedGun would still be 5, and the check at
    // the end would pass without the press.
    resetGameStatics();
    // Started without openMenu, which would write a new balance; this run has to live on what the
    // purchase saved.
    start("MainMenu");
    world->step();
    EXPECT_FALSE(shown(s.overlay[5]));
    pressSlot(5, 500);
    EXPECT_EQ(DataHandler::selectedGun, 5);
    EXPECT_FALSE(shown(s.buyPanel));
}

TEST_F(Shop, AShortBalanceShowsOnlyTheNotEnoughPanel) {
    // One coin below the price, the nearest balance that must be refused.
    openMenu(499);
    pressSlot(10, 500);
    confirm();
    EXPECT_TRUE(shown(s.notEnoughMoneyPanel));
    EXPECT_TRUE(shown(s.buyPanel)) << "the buy panel stays open";
    EXPECT_TRUE(shown(s.overlay[10]));
    EXPECT_FALSE(shown(s.congratulationPanel));
    EXPECT_EQ(savedOwnership(10), -1) << "no key written";
    EXPECT_EQ(MoneySystem::GetMoney(*world), 499);
    EXPECT_EQ(savedInt(keys::MoneySave), 499);
    EXPECT_EQ(DataHandler::selectedGun, 0);
    backToWeapons();
    pressSlot(10, 500);
    EXPECT_TRUE(shown(s.buyPanel)) << "still for sale";
    EXPECT_FALSE(shown(s.scopePanel));
}

// The mirror mymymoney is the balance of the last per-frame step. A balance changed since then
// must neither hand out a gun for coins the wallet lacks nor refuse one it can pay for.
TEST_F(Shop, TheWalletNotTheFrameOldMirrorDecidesAPurchase) {
    struct Case {
        const char* what;
        int saved;
        int changeThisFrame;  // spent (negative) or paid in (positive) after the last step
        int cost;
        bool bought;
        // The balance expected in both the wallet and the save file once the confirm is done.
        int after;
    };
    // In the first case 100 - 80 leaves 20, too little for 60, though the mirror still says 100.
    // In the second 100 + 200 makes 300, which pays 250 and leaves 50. In the third 100 - 40 is
    // exactly the 60 asked, leaving 0.
    const Case cases[] = {
        {"coins spent since the mirror: stale mirror says enough", 100, -80, 60, false, 20},
        {"coins paid in since the mirror: stale mirror says short", 100, +200, 250, true, 50},
        {"the change leaves exactly the price", 100, -40, 60, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        resetGameStatics();
        // The second case buys gun 9 and the save outlives the world, so ownership is set back to
        // 0 or the third case would start with an owned gun. It is also why a refusal is read back
        // as 0 and not -1.
        keys::write(*store, *keys::ownershipKey(9), 0);
        openMenu(c.saved);
        ASSERT_EQ(MoneySystem::mymymoney, c.saved);
        if (c.changeThisFrame < 0) {
            // BuyItem takes a positive price, so the change of -80 is passed as 80.
            ASSERT_TRUE(MoneySystem::BuyItem(*world, -c.changeThisFrame));
        } else {
            MoneySystem::AddMoney(*world, c.changeThisFrame);
        }
        ASSERT_EQ(MoneySystem::mymymoney, c.saved) << "the mirror is a frame old";

        pressSlot(9, c.cost);
        confirm();
        EXPECT_EQ(MoneySystem::GetMoney(*world), c.after);
        EXPECT_EQ(savedInt(keys::MoneySave), c.after);
        EXPECT_EQ(savedOwnership(9), c.bought ? 9 : 0);
        EXPECT_EQ(shown(s.notEnoughMoneyPanel), !c.bought);
        EXPECT_EQ(shown(s.congratulationPanel), c.bought);
        EXPECT_EQ(shown(s.buyPanel), !c.bought);
        EXPECT_EQ(shown(s.overlay[9]), !c.bought);
    }
}

TEST_F(Shop, ASecondConfirmOrAConfirmWithoutAnOpenOfferChargesNothing) {
    openMenu(1000);
    confirm();  // no slot pressed yet: gunNumber 0
    EXPECT_EQ(MoneySystem::GetMoney(*world), 1000);
    EXPECT_FALSE(shown(s.notEnoughMoneyPanel));
    EXPECT_FALSE(shown(s.congratulationPanel));

    pressSlot(8, 400);
    confirm();
    // 1000 would cover the price twice, so a second charge would go through and leave 200 instead
    // of 600.
    confirm();  // a double tap on the confirm button
    EXPECT_EQ(MoneySystem::GetMoney(*world), 600);
    EXPECT_EQ(savedInt(keys::MoneySave), 600);
    EXPECT_EQ(savedOwnership(8), 8);
    EXPECT_FALSE(shown(s.notEnoughMoneyPanel));
}

TEST_F(Shop, ASavedValueThatIsNeitherZeroNorTheGunsNumberMakesTheSlotDoNothing) {
    // The values include another gun's number, a plain 1 and the gun's own number negated, so
    // neither a test for nonzero nor one that drops the sign would pass.
    const std::array<std::pair<int, int>, 4> odd = {{{4, 7}, {11, 1}, {12, -12}, {2, 3}}};
    for (auto [gun, value] : odd) keys::write(*store, *keys::ownershipKey(gun), value);
    // The balance is far above the price of 100, so a lack of money cannot be the reason that
    // nothing happens.
    openMenu(10000);
    for (auto [gun, value] : odd) {
        SCOPED_TRACE("gun " + std::to_string(gun) + " saved as " + std::to_string(value));
        EXPECT_TRUE(shown(s.overlay[gun]));
        backToWeapons();
        pressSlot(gun, 100);
        EXPECT_FALSE(shown(s.buyPanel));
        EXPECT_FALSE(shown(s.scopePanel));
        EXPECT_FALSE(shown(s.levelPanel));
        EXPECT_TRUE(shown(s.weaponPanel));
        EXPECT_EQ(DataHandler::selectedGun, 0);
        // The press leaves no gun remembered, so there is no offer a later confirm could charge
        // for.
        EXPECT_EQ(s.shop->gunNumber, 0);
    }
    EXPECT_EQ(MoneySystem::GetMoney(*world), 10000);
}

}  // namespace
}  // namespace horde::test
