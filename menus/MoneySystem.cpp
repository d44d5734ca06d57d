// The coin wallet.
#include "menus/MoneySystem.h"

#include <cstdint>
#include <limits>
#include <string>

#include "base/SavedKeys.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"

namespace horde {

namespace {

constexpr const char* kWalletName = "MoneySystem";

// Narrows a 64-bit result by clamping: a balance of 2147483647 plus 5 stays 2147483647 rather than
// turning negative.
int held(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

MoneySystem& MoneySystem::instance(World& world) {
    MoneySystem* w = _instance.get();
    // The static outlives a scene, so a wallet belonging to another world is turned down and the
    // search by name runs again.
    if (!w || &w->world() != &world) {
        GameObject* o = world.find(kWalletName);
        w = o ? o->getComponent<MoneySystem>() : nullptr;
        if (!w) {
            w = &(o ? *o : world.createObject(kWalletName)).addComponent<MoneySystem>();
            // A wallet made on demand has no label: its per-frame step ends at the display.
            w->moneytext.leaveEmpty();
        }
        _instance = w;
    }
    // Covers a wallet used before its start(); the flag then keeps start() from adding the saved
    // coins a second time.
    if (!w->loaded_) w->loadSaved();
    return *w;
}

void MoneySystem::loadSaved() {
    loaded_ = true;
    // Adds instead of assigning, so coins already in the field count too: 20 held and 100 saved
    // give 120, which is written back at once.
    money = held(int64_t{money} + keys::read(world().store(), keys::MoneySave));
    saveNow();
}

void MoneySystem::saveNow() { keys::write(world().store(), keys::MoneySave, money); }

bool MoneySystem::BuyItem(World& world, int cost) {
    MoneySystem& w = instance(world);
    // Widened before subtracting so that extreme values cannot overflow. With 50 coins, a cost of
    // 50 leaves 0 and passes; 51 gives -1 and is refused before anything changes.
    if (int64_t{w.money} - cost < 0) return false;
    w.money = held(int64_t{w.money} - cost);
    w.saveNow();
    return true;
}

int MoneySystem::GetMoney(World& world) { return instance(world).money; }

void MoneySystem::AddMoney(World& world, int amount) {
    MoneySystem& w = instance(world);
    w.money = held(int64_t{w.money} + amount);
    w.saveNow();
}

void MoneySystem::start() {
    gameObject().name = kWalletName;
    _instance = this;
    if (!loaded_) loadSaved();
    startRoutine(SaveMoney(), "SaveMoney");
}

Routine MoneySystem::SaveMoney() {
    for (;;) {
        co_await WaitSeconds{saveInterval};
        // Saves through instance() and not this object, so once another wallet has taken over, an
        // older one's routine cannot overwrite the key with its own balance.
        instance(world()).saveNow();
    }
}

void MoneySystem::hashState(StateHasher& h) const { h.add(money); }

void MoneySystem::update() {
    mymymoney = money;
    moneytext->text = std::to_string(money);
}

}  // namespace horde
