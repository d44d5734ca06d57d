// Process-start values of the weapons layer's statics.
#include "weapons/Gun.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"

namespace horde::weapons {

void resetStatics() {
    Gun::isAimingInt = 0;
    Gun::scopeSensivityInt = 0;
    Pistel::isAimingInt = 0;
    Pistel::scopeSensivityInt = 0;
    Shotgun::isAimingInt = 0;
    Shotgun::scopeSensivityInt = 0;
    Rocket::isAimingInt = 0;
}

}  // namespace horde::weapons
