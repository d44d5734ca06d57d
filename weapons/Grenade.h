// Grenade: a timed explosive that pushes the rigid bodies around it and damages nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace horde {

// Armed from its first frame: `delay` seconds of game time later it makes a copy of
// explosionEffect at its pose, pushes every rigid body (on a collider's own object) within
// `radius` with an explosion force, and is removed at the end of that frame. With an empty
// effect template the blast stops before any push, and it tries again every frame.
class Grenade : public Component {
public:
    float delay = 3;    // fuse, s
    float force = 700;  // explosion push at the centre, N
    Template explosionEffect{"explosionEffect"};

    static constexpr float kRadius = 5;  // m

    float fuseLeft() const { return countdown; }
    bool exploded() const { return hasExploded; }

protected:
    void start() override;
    void update() override;

private:
    void Explode();

    float radius = kRadius;
    float countdown = 0;
    bool hasExploded = false;
};

}  // namespace horde
