// Process-start values of the zombies layer's statics.
#include "zombies/Statics.h"

#include "zombies/ZombieKinds.h"

namespace horde::zombies {

namespace {
template <class Kind>
void resetKind() {
    Kind::nextZombieSpawnTime = 0;
    Kind::totalZombies = 0;
}
}  // namespace

void resetStatics() {
    resetKind<ZombieOne>();
    resetKind<ZombieTwo>();
    resetKind<ZombieThree>();
    resetKind<ZombieFour>();
    resetKind<ZombieFive>();
}

}  // namespace horde::zombies
