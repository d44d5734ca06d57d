// Reads and writes of the saved keys through the engine's store, and what each key can hold.
#include "base/SavedKeys.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace horde::keys {

namespace {

// Keys whose unusable value was said in this process (each is said once).
std::set<std::string, std::less<>>& reported() {
    // Built on the first call, so it is ready however early a key is read. It lasts for the
    // process unless forgetReportedValues empties it.
    static std::set<std::string, std::less<>> names;
    return names;
}

std::string shown(bool isFloat, double v) {
    char buf[64];
    if (isFloat)
        std::snprintf(buf, sizeof buf, "%.9g", v);
    else
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
}

// Says once on stderr that the stored value of `name` is one the game cannot use. Cheap when the
// value is usable: one lookup in the store's memory.
void noteUnusable(const Store& store, std::string_view name) {
    // A key that was never stored is normal: the reader gets its default, and there is nothing to
    // report.
    const auto stored = store.find(name);
    if (!stored) return;
    const KeyInfo* key = find(name);
    if (key == nullptr || usable(*key, stored->isFloat, stored->value)) return;
    // emplace reports false for a name already in the set. As this comes after the usable check,
    // only bad keys are added, and a key whose bad value later changes to another bad one is not
    // reported again.
    if (!reported().emplace(name).second) return;
    const bool wantsFloat = key->type == KeyType::Float;
    std::string what =
        "the saved key " + std::string(name) + " holds " + shown(stored->isFloat, stored->value);
    // With the wrong type, the store hands back the key's `absent` value, so the message says what
    // the game reads instead. With the right type but a bad value, read() still returns the stored
    // number, so the message makes no such statement.
    if (stored->isFloat != wantsFloat) {
        what += std::string(stored->isFloat ? " (a float)" : " (an int)") + ", which the game " +
                "cannot use: it keeps " + usableValues(*key) + " there, so it reads " +
                shown(wantsFloat, key->absent);
    } else {
        what += ", which the game cannot use: it keeps " + usableValues(*key) + " there";
    }
    logError(what + "; 'horde prefs set " + std::string(name) + " VALUE' mends it");
}

}  // namespace

// Gun 1 has no ownership key and gives nullptr, as does any number outside 2 to 12. The table
// starts at gun 2, so gun 4 is index 2, `uzi`; its order must follow the gun numbers.
const IntKey* ownershipKey(int gunNumber) {
    static constexpr const IntKey* byGun[] = {&pistel2, &agram, &uzi,  &vector, &mp5,   &p90,
                                              &shotgun, &scarl, &m416, &akm,    &rocket};
    if (gunNumber < 2 || gunNumber > 12) return nullptr;
    return byGun[gunNumber - 2];
}

// Covers guns 3 to 11, with index 0 for gun 3. Gun 8, the shotgun, has a nullptr entry at index 5
// to keep the later guns in place, so callers must check the result even for a number in range.
const IntKey* sightKey(int gunNumber) {
    static constexpr const IntKey* byGun[] = {&agramSight, &uziSight,  &vectorSight,
                                              &mp5Sight,   &p90Sight,  nullptr,
                                              &scarlSight, &m416Sight, &akmSight};
    if (gunNumber < 3 || gunNumber > 11) return nullptr;
    return byGun[gunNumber - 3];
}

// Laid out like the table in sightKey, with the same gap for gun 8.
const IntKey* suppressorKey(int gunNumber) {
    static constexpr const IntKey* byGun[] = {&agramSuppressor, &uziSuppressor,  &vectorSuppressor,
                                              &mp5Suppressor,   &p90Suppressor,  nullptr,
                                              &scarlSuppressor, &m416Suppressor, &akmSuppressor};
    if (gunNumber < 3 || gunNumber > 11) return nullptr;
    return byGun[gunNumber - 3];
}

int readUsable(const Store& store, const IntKey& key) {
    // A value stored as a float already reads as `absent`.
    const int v = read(store, key);
    return key.usable.contains(v) ? v : key.absent;
}

// Only reports a bad value and does not correct it: an int outside the key's range is returned as
// stored. readUsable is the variant that replaces it with `absent`.
int read(const Store& store, const IntKey& key) {
    noteUnusable(store, key.name);
    return store.getInt(key.name, key.absent);
}
float read(const Store& store, const FloatKey& key) {
    noteUnusable(store, key.name);
    return store.getFloat(key.name, key.absent);
}
// Differs from read() only in the default, `absentWhenRaising`, used when nothing is stored.
int readForRaise(const Store& store, const IntKey& key) {
    noteUnusable(store, key.name);
    return store.getInt(key.name, key.absentWhenRaising);
}
// Progress never goes down here: with 12 stored, reaching 9 writes nothing and reaching 13 stores
// 13. A `reached` of 0 or less is ignored before the store is even read.
void raiseProgress(Store& store, const IntKey& key, int reached) {
    if (reached > 0 && readForRaise(store, key) < reached) store.setInt(key.name, reached);
}
void write(Store& store, const IntKey& key, int value) { store.setInt(key.name, value); }
void write(Store& store, const FloatKey& key, float value) { store.setFloat(key.name, value); }

float volumeOf(const Store& store, const FloatKey& key) {
    const float v = read(store, key);
    // An out-of-range volume is not clamped: 1.5 gives the key's default, not 1.
    return v >= 0 && v <= 1 ? v : key.absent;  // NaN fails both
}

namespace {
bool isVolume(const KeyInfo& key) {
    for (const auto& k : kVolumeKeys)
        if (k.name == key.name) return true;
    return false;
}
}  // namespace

// Returns nullptr for a name in none of the three tables. The loops take references so that the
// pointer leads to the table's own entry and not to a copy that dies with the loop.
const KeyInfo* find(std::string_view name) {
    for (const auto& k : kAll)
        if (k.name == name) return &k;
    for (const auto& k : kAttachmentKeys)
        if (k.name == name) return &k;
    for (const auto& k : kVolumeKeys)
        if (k.name == name) return &k;
    return nullptr;
}

// The order of the tests matters: volumes come before the general float case, which would
// otherwise describe them as any finite number. For int keys, a range of 1 to 2 reads "1 or 2" and
// a range of 1 to 3 reads "a whole number from 1 to 3".
std::string usableValues(const KeyInfo& key) {
    if (isVolume(key)) return "a number from 0 to 1";
    if (key.type == KeyType::Float) return "a finite number";
    const IntRange& r = key.usable;
    const std::string low = std::to_string(r.lowest);
    if (r.gun != 0) return "0 (not owned) or " + std::to_string(r.gun) + " (owned)";
    if (r.highest == std::numeric_limits<int>::max())
        return "a whole number of " + low + " or more";
    if (r.highest == r.lowest + 1) return low + " or " + std::to_string(r.highest);
    return "a whole number from " + low + " to " + std::to_string(r.highest);
}

bool usable(const KeyInfo& key, bool isFloat, double value) {
    // The type is settled first, so the cast to int at the end is reached only by values stored as
    // ints. A NaN volume fails both comparisons on the next line and counts as unusable.
    if (isFloat != (key.type == KeyType::Float)) return false;
    if (isVolume(key)) return value >= 0 && value <= 1;
    if (isFloat) return std::isfinite(value);
    return key.usable.contains(static_cast<int>(value));
}

void forgetReportedValues() { reported().clear(); }

}  // namespace horde::keys
