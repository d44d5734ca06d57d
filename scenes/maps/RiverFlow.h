// The moving water of a river: slides the foam of its object downstream with the game clock.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde::maps {

// Moves its object from `origin` along `direction` (unit, in the world) at `speed` m/s, back by
// one `period` each time it has gone that far: the foam model repeats every period, so the
// water flows without a jump. Its place follows the game clock alone (the same frame for frame
// in a window and headless). Drawn only: it holds no collider.
class RiverFlow : public Component {
public:
    Vec3 origin;
    Vec3 direction{1, 0, 0};
    float speed = 1.2f;  // m/s
    float period = 6;    // m, the repeat of the foam model (Props: Ripples)

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place();
};

}  // namespace horde::maps
