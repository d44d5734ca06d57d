// ShopSlot: the slot's state from ownership, choice and balance, and its texts.
#include "menus/ShopSlot.h"

#include "base/DataHandler.h"
#include "menus/MoneySystem.h"

namespace horde {

void ShopSlot::update() {
    const GunBuyer& b = *shop;
    // Gun 1 is never for sale: when not owned it becomes Unavailable whatever its saved value. For
    // the other guns only an ownership value of 0 offers a sale.
    const bool forSale = gun != 1 && b.ownershipValue(gun) == 0;
    // Cleared every frame, so the count from an earlier Short frame does not linger once the state
    // changes.
    missing_ = 0;
    if (b.owned(gun)) {
        state_ = DataHandler::selectedGun == gun ? State::Equipped : State::Owned;
    } else if (!forSale) {
        state_ = State::Unavailable;
    } else {
        // Asked only for a gun on sale; the lookup behind it may create a wallet if the scene has
        // none.
        const int balance = MoneySystem::GetMoney(world());
        // Compared in wider arithmetic: a balance near the int range's low end cannot wrap.
        const long long short_ = static_cast<long long>(price) - balance;
        // Price 500 with balance 380 gives 120, so Short and "Need 120 more"; a balance of 500
        // gives 0 and is already ForSale.
        state_ = short_ > 0 ? State::Short : State::ForSale;
        if (short_ > 0) missing_ = static_cast<int>(short_);
    }
    Text& p = *priceText;
    Text& n = *noteText;
    switch (state_) {
        case State::Equipped:
            p.text = "Equipped", n.text = "In hand", p.color = ownedColor;
            break;
        case State::Owned:
            p.text = "Owned", n.text = "Tap to equip", p.color = ownedColor;
            break;
        case State::ForSale:
            p.text = std::to_string(price), n.text = "Tap to buy", p.color = priceColor;
            break;
        case State::Short:
            p.text = std::to_string(price), p.color = shortColor;
            n.text = "Need " + std::to_string(missing_) + " more";
            break;
        case State::Unavailable:
            p.text = "Unavailable", n.text = "", p.color = shortColor;
            break;
    }
    card->color = state_ == State::Equipped ? equippedCard : normalCard;
}

}  // namespace horde
