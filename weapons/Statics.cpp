// Process-start values of the weapons layer's statics.
#include "weapons/Gun.h"

namespace horde::weapons {

void resetStatics() {
    Gun::isAimingInt = 0;
    Gun::scopeSensivityInt = 0;
}

}  // namespace horde::weapons
