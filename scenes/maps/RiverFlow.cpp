// The river's flow.
#include "scenes/maps/RiverFlow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace horde::maps {

void RiverFlow::place() {
    // A zero period would make fmod return NaN.
    if (period <= 0) return;
    // Wrapped in double before narrowing to float: at 7 s and 1.2 m/s, 8.4 m becomes 2.4 of 6.
    const double gone =
        std::fmod(world().time().time() * static_cast<double>(speed), static_cast<double>(period));
    gameObject().setPosition(origin + direction * static_cast<float>(gone));
}

}  // namespace horde::maps
