// GunBuyer: the main menu's gun shop: twelve slots that sell guns 2 to 12 and choose the gun.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace horde {

// Gun N (2 to 12) is owned when its saved ownership key (base/SavedKeys.h: "pistel2" ...
// "rocket") holds N; gun 1 is always owned. A key holding anything else (never written by the
// game) counts as neither owned nor for sale: the slot's overlay stays and its button does
// nothing.
//
// The scene sets every Ref below and binds each slot button to ButtonBuyFakeN with the gun's
// price in coins from the guns' tuning table (kGuns in scenes/weapons/GunTuning.h; the shop
// itself knows no prices). No Ref is tested: a missing one ends the operation at the step
// that reaches it.
//
// Purchases are decided by the wallet alone: BuyGun asks MoneySystem::BuyItem, and only when
// the wallet has taken the coins is the gun granted. The per-frame mirror
// MoneySystem::mymymoney can be a frame old (or another wallet's) and is not consulted.
class GunBuyer : public Component {
public:
    // The buy panel: price label and confirm button
    Ref<GameObject> buyPanel{"buyPanel"};
    Ref<GameObject> congratulationPanel{"congratulationPanel"};  // shown after a purchase
    // Shown when the wallet refuses the price
    Ref<GameObject> notEnoughMoneyPanel{"notEnoughMoneyPanel"};
    int gunNumber = 0;  // gun whose buy panel is open, 2 to 12; 0: none
    // The open buy panel's price, decimal digits
    Ref<Text> gunCostText{"gunCostText"};
    // Level selection, next for pistols, shotgun, launcher
    Ref<GameObject> levelPanel{"levelPanel"};
    // This panel, hidden when leaving for level selection
    Ref<GameObject> weaponPanel{"weaponPanel"};
    // The attachment panel, next for rifle-class guns
    Ref<GameObject> scopePanel{"scopePanel"};
    // The not-owned overlay on the slot of gun 2 ... 12.
    Ref<GameObject> buyFakeImage2{"buyFakeImage2"}, buyFakeImage3{"buyFakeImage3"},
        buyFakeImage4{"buyFakeImage4"}, buyFakeImage5{"buyFakeImage5"},
        buyFakeImage6{"buyFakeImage6"}, buyFakeImage7{"buyFakeImage7"},
        buyFakeImage8{"buyFakeImage8"}, buyFakeImage9{"buyFakeImage9"},
        buyFakeImage10{"buyFakeImage10"}, buyFakeImage11{"buyFakeImage11"},
        buyFakeImage12{"buyFakeImage12"};

    // Reads the eleven ownership keys and hides the overlay of every owned gun. Never shows
    // an overlay.
    void Check();

    // The first pistol's slot: always owned; chooses gun 1 and goes to level selection.
    void ButtonBuyFake1();
    // The slot of gun N with its price `cost` in coins. Not owned (saved value 0): opens the
    // buy panel for it. Owned: chooses it (DataHandler::selectedGun) and goes on, guns 2, 8
    // and 12 to level selection (the weapon panel hidden), the rifle-class guns to the
    // attachment panel (the weapon panel stays). Any other saved value: nothing.
    void ButtonBuyFake2(int cost);
    void ButtonBuyFake3(int cost);
    void ButtonBuyFake4(int cost);
    void ButtonBuyFake5(int cost);
    void ButtonBuyFake6(int cost);
    void ButtonBuyFake7(int cost);
    void ButtonBuyFake8(int cost);
    void ButtonBuyFake9(int cost);
    void ButtonBuyFake10(int cost);
    void ButtonBuyFake11(int cost);
    void ButtonBuyFake12(int cost);

    // The buy panel's confirm button, for gun `gunNumber` at the price shown. When the wallet
    // takes the coins: writes the gun's key with its number, shows the congratulation panel,
    // hides the gun's overlay and the buy panel, and checks again; the gun is not chosen. When
    // the wallet refuses: shows the not-enough panel and changes nothing else (no coins, no
    // key, overlay and buy panel as they were). A gun already owned is not sold again, and a
    // number outside 2 to 12 does nothing.
    void BuyGun();

    // The congratulation panel's take-it button: hides that panel, then chooses the gun just
    // bought (gunNumber) and goes on as a tap on its slot does for an owned gun. Does nothing
    // more when that gun is not owned (no purchase went through).
    void EquipBought();

    // Whether gun `gun` is owned as last read by Check (gun 1 always; numbers outside 1 to 12
    // never).
    bool owned(int gun) const;

    // The saved ownership value of gun 2 ... 12 as last read by Check (0 for other numbers).
    int ownershipValue(int gun) const;

protected:
    void start() override;  // Check() once before the first frame

private:
    void slot(int gun, int cost);
    Ref<GameObject>& overlay(int gun);
    static int GunBuyer::*valueMember(int gun);
    int& value(int gun) { return this->*valueMember(gun); }

    int realCost = 0;  // price of the gun whose buy panel is open
    int value2 = 0, value3 = 0, value4 = 0, value5 = 0, value6 = 0, value7 = 0, value8 = 0,
        value9 = 0, value10 = 0, value11 = 0, value12 = 0;
};

}  // namespace horde
