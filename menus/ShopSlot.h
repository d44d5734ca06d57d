// ShopSlot: what one gun slot of the shop says about its gun: equipped, owned, its price, and
// the coins still missing when the wallet cannot pay it.
#pragma once

#include <string>

#include "menus/GunBuyer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace horde {

// Every frame, from the shop's ownership values (GunBuyer::owned, as of its last Check), the
// cross-scene choice (DataHandler::selectedGun) and the balance of the wallet in use:
//
//   state        priceText         noteText          colours
//   Equipped     "Equipped"        "In hand"         card equippedCard, price ownedColor
//   Owned        "Owned"           "Tap to equip"    card normalCard,   price ownedColor
//   ForSale      the price digits  "Tap to buy"      card normalCard,   price priceColor
//   Short        the price digits  "Need N more"     card normalCard,   price shortColor
//   Unavailable  "Unavailable"     ""                card normalCard,   price shortColor
//
// Short: not owned and the balance below the price, N the difference. Unavailable: the gun's
// saved key holds a value the shop cannot use (neither owned nor for sale; its slot does
// nothing). The scene sets the Refs and the price (the same as bound to the slot's button).
class ShopSlot : public Component {
public:
    enum class State { Equipped, Owned, ForSale, Short, Unavailable };

    int gun = 0;    // 1 to 12
    int price = 0;  // coins
    Ref<GunBuyer> shop{"shop"};
    Ref<Text> priceText{"priceText"};
    Ref<Text> noteText{"noteText"};
    Ref<Image> card{"card"};
    Color normalCard, equippedCard;
    Color priceColor, ownedColor, shortColor;

    State state() const { return state_; }
    // Coins still missing for the price (0 unless Short).
    int missing() const { return missing_; }

protected:
    void update() override;

private:
    State state_ = State::ForSale;
    int missing_ = 0;
};

}  // namespace horde
