// The coin wallet: the balance, its label, its mirror for the shop and its saved copy.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace horde {

class World;

namespace menus {
// Puts the menus layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace menus

// The wallet in use is found, or made, on demand by its object name "MoneySystem" in the given
// world's scene; callers pass the world of the component that calls (the statics reach no
// engine singleton). Balance changes through AddMoney and BuyItem are written to "MoneySave"
// at once, so no coin is lost or counted twice when a scene ends between two save ticks; the
// periodic save still runs every saveInterval seconds.
class MoneySystem : public Component {
public:
    Ref<Text> moneytext{"moneytext"};  // shows the balance
    int money = 0;                     // the balance in coins
    // Copy of the balance of the wallet whose per-frame step ran last; the gun shop decides
    // purchases by it. Kept across scene loads.
    static inline int mymymoney = 0;
    float saveInterval = 0;  // seconds of game time between two saves; 0 saves every frame

    // Takes `cost` coins from the wallet in use if the balance suffices (a cost equal to the
    // balance is accepted); false and no change otherwise.
    static bool BuyItem(World& world, int cost);
    // The balance of the wallet in use.
    static int GetMoney(World& world);
    // Adds `amount` (any sign) to the wallet in use. The balance is held at the int range's
    // ends instead of wrapping.
    static void AddMoney(World& world, int amount);

    // The periodic save: waits saveInterval (read as each wait begins), writes the balance of
    // the wallet in use to "MoneySave", and again, for as long as the wallet exists.
    Routine SaveMoney();

protected:
    // Set-up: names its object "MoneySystem", becomes the wallet in use, adds the saved balance
    // (unless it was already added when the wallet was first used), starts "SaveMoney".
    void start() override;
    // Mirror, then label.
    void update() override;
    void hashState(StateHasher& h) const override;

private:
    friend void menus::resetStatics();

    // The wallet in use: the last one set up, or else the MoneySystem of the active object
    // named "MoneySystem" (one added to that object if it has none), or else a new object of
    // that name with a new wallet. A wallet that becomes the one in use before its set-up adds
    // the saved balance at once, so that a change made now is written over the right balance.
    static MoneySystem& instance(World& world);
    void loadSaved();
    void saveNow();

    static inline Ref<MoneySystem> _instance{"MoneySystem::_instance"};
    bool loaded_ = false;  // the saved balance has been added to `money`
};

}  // namespace horde
