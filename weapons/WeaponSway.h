// WeaponSway: the guns in hand bob and swing as the view that carries them walks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde {

// On the holder of the guns (a child of the view camera): each frame it measures how fast its
// parent moves over the ground and sets its own local place to where it started plus a swing,
// side to side once a stride and down twice a stride, scaled by the speed up to `fullSpeed`.
// Standing still it settles back; a jump of more than a metre in a frame (a respawn, a level's
// set-up) is not walking. Only the look moves: the shots start from the view camera.
class WeaponSway : public Component {
public:
    float swingMetres = 0.012f;  // side to side at full speed
    float dipMetres = 0.007f;    // down at full speed, twice a stride
    float strideMetres = 1.6f;   // walked over one side-to-side swing
    float fullSpeed = 6;         // m/s: the running speed, where the swing is at its full size
    float settlePerSecond = 6;   // how fast the swing's size follows the speed

    // The swing's share of its full size now, 0 to 1.
    float amount() const { return amount_; }

protected:
    void start() override;
    void update() override;

private:
    Vec3 rest_;
    Vec3 last_;
    float phase_ = 0;  // radians
    float amount_ = 0;
};

}  // namespace horde
