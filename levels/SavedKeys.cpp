// Reads and writes of the saved keys through the engine's store.
#include "levels/SavedKeys.h"

#include "platform/store/Store.h"

namespace horde::keys {

// Maps gun numbers to their keys and passes typed keys to the store, each with its own fallback
// for a missing value. Raising progress reads before it writes, so a lower or equal value leaves
// the store untouched.
const IntKey* ownershipKey(int gunNumber) {
    static constexpr const IntKey* byGun[] = {&pistel2, &agram, &uzi,    &vector, &mp5, &p90,
                                              &shotgun, &scarl, &m416,   &akm,    &rocket};
    if (gunNumber < 2 || gunNumber > 12) return nullptr;
    // Gun 2 is entry 0 and gun 12 is entry 10, so the table order must follow the gun numbers.
    return byGun[gunNumber - 2];
}

int read(const Store& store, const IntKey& key) { return store.getInt(key.name, key.absent); }
float read(const Store& store, const FloatKey& key) {
    return store.getFloat(key.name, key.absent);
}
int readForRaise(const Store& store, const IntKey& key) {
    return store.getInt(key.name, key.absentWhenRaising);
}
void raiseProgress(Store& store, const IntKey& key, int reached) {
    // With levelReachedDust absent, the comparison sees 0, so reaching 1 is stored; the ordinary
    // fallback of 1 would skip that write.
    if (reached > 0 && readForRaise(store, key) < reached) store.setInt(key.name, reached);
}
void write(Store& store, const IntKey& key, int value) { store.setInt(key.name, value); }
void write(Store& store, const FloatKey& key, float value) { store.setFloat(key.name, value); }

}  // namespace horde::keys
