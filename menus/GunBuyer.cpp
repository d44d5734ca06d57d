// The main menu's gun shop.
#include "menus/GunBuyer.h"

#include <string>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "menus/MoneySystem.h"
#include "platform/core/World.h"

namespace horde {

namespace {

// Also the base of the two member tables below: gun 2 is at index 0 and gun 12 at index 10, so
// changing the range means changing both tables.
constexpr int kFirstForSale = 2;
constexpr int kLastGun = 12;

bool forSale(int gun) { return gun >= kFirstForSale && gun <= kLastGun; }

// Pistol 2, shotgun and rocket launcher carry fixed attachments: straight to level selection.
bool fixedAttachments(int gun) { return gun == 2 || gun == 8 || gun == 12; }

}  // namespace

// The number is not checked: callers must pass 2 to 12. Gun 7, for example, takes index 5,
// buyFakeImage7.
Ref<GameObject>& GunBuyer::overlay(int gun) {
    static constexpr Ref<GameObject> GunBuyer::*kOverlays[] = {
        &GunBuyer::buyFakeImage2,  &GunBuyer::buyFakeImage3, &GunBuyer::buyFakeImage4,
        &GunBuyer::buyFakeImage5,  &GunBuyer::buyFakeImage6, &GunBuyer::buyFakeImage7,
        &GunBuyer::buyFakeImage8,  &GunBuyer::buyFakeImage9, &GunBuyer::buyFakeImage10,
        &GunBuyer::buyFakeImage11, &GunBuyer::buyFakeImage12};
    return this->*kOverlays[gun - kFirstForSale];
}

// Gives a pointer to member instead of the value, so that the const ownershipValue() and the
// writable value() share one table. The same 2 to 12 precondition holds.
int GunBuyer::*GunBuyer::valueMember(int gun) {
    static constexpr int GunBuyer::*kValues[] = {
        &GunBuyer::value2,  &GunBuyer::value3,  &GunBuyer::value4, &GunBuyer::value5,
        &GunBuyer::value6,  &GunBuyer::value7,  &GunBuyer::value8, &GunBuyer::value9,
        &GunBuyer::value10, &GunBuyer::value11, &GunBuyer::value12};
    return kValues[gun - kFirstForSale];
}

// The range test must come before the table lookup, since this function accepts any number.
int GunBuyer::ownershipValue(int gun) const { return forSale(gun) ? this->*valueMember(gun) : 0; }

bool GunBuyer::owned(int gun) const {
    // Without forSale(), gun 0 would count as owned, because ownershipValue(0) is 0 and equals the
    // number.
    return gun == 1 || (forSale(gun) && ownershipValue(gun) == gun);
}

void GunBuyer::start() { Check(); }

void GunBuyer::Check() {
    const Store& store = world().store();
    // All values are read before an overlay is touched, so a missing overlay cannot leave later
    // guns unread.
    for (int gun = kFirstForSale; gun <= kLastGun; ++gun)
        value(gun) = keys::read(store, *keys::ownershipKey(gun));
    for (int gun = kFirstForSale; gun <= kLastGun; ++gun)
        if (value(gun) == gun) overlay(gun)->setActive(false);
}

void GunBuyer::ButtonBuyFake1() {
    DataHandler::selectedGun = 1;
    levelPanel->setActive(true);
    weaponPanel->setActive(false);
}

// At most one of the two blocks runs, since gun is never 0 here. A saved 5 in the slot of gun 3
// matches neither, and the tap does nothing.
void GunBuyer::slot(int gun, int cost) {
    if (value(gun) == 0) {
        buyPanel->setActive(true);
        // Price and number are remembered for BuyGun(), which takes no arguments.
        realCost = cost;
        gunCostText->text = std::to_string(cost);
        gunNumber = gun;
    }
    if (value(gun) == gun) {
        DataHandler::selectedGun = gun;
        if (fixedAttachments(gun)) {
            levelPanel->setActive(true);
            weaponPanel->setActive(false);
        } else {
            scopePanel->setActive(true);
        }
    }
}

// Each button fixes its gun number here; the scene's binding supplies only the price.
void GunBuyer::ButtonBuyFake2(int cost) { slot(2, cost); }
void GunBuyer::ButtonBuyFake3(int cost) { slot(3, cost); }
void GunBuyer::ButtonBuyFake4(int cost) { slot(4, cost); }
void GunBuyer::ButtonBuyFake5(int cost) { slot(5, cost); }
void GunBuyer::ButtonBuyFake6(int cost) { slot(6, cost); }
void GunBuyer::ButtonBuyFake7(int cost) { slot(7, cost); }
void GunBuyer::ButtonBuyFake8(int cost) { slot(8, cost); }
void GunBuyer::ButtonBuyFake9(int cost) { slot(9, cost); }
void GunBuyer::ButtonBuyFake10(int cost) { slot(10, cost); }
void GunBuyer::ButtonBuyFake11(int cost) { slot(11, cost); }
void GunBuyer::ButtonBuyFake12(int cost) { slot(12, cost); }

void GunBuyer::BuyGun() {
    const int gun = gunNumber;
    // gunNumber is 0 until a slot has opened the buy panel, and 0 has no key or overlay to look
    // up.
    if (!forSale(gun)) return;
    const keys::IntKey& key = *keys::ownershipKey(gun);
    Store& store = world().store();
    // A second confirm (a double tap before the panel closed) must not charge for it again.
    if (keys::read(store, key) == gun) return;
    // The wallet decides: it takes the coins or refuses, and only a taken price grants the gun.
    if (!MoneySystem::BuyItem(world(), realCost)) {
        notEnoughMoneyPanel->setActive(true);
        return;
    }
    // The key is written directly after the coins are taken, ahead of the panels: a missing panel
    // Ref then ends the operation with the gun already granted.
    keys::write(store, key, gun);
    congratulationPanel->setActive(true);
    overlay(gun)->setActive(false);
    buyPanel->setActive(false);
    // Reloads the value from the key just written; EquipBought() relies on it to see the gun as
    // owned.
    Check();
}

void GunBuyer::EquipBought() {
    congratulationPanel->setActive(false);
    const int gun = gunNumber;
    // gunNumber still names the gun just bought, as BuyGun() does not clear it. The value equals
    // the number, so slot() takes its owned branch and ignores the price: gun 8 leads to level
    // selection, gun 5 to the attachment panel.
    if (forSale(gun) && value(gun) == gun) slot(gun, realCost);
}

}  // namespace horde
