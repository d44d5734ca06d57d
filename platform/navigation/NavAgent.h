// A navigation agent: moves its object over the navigation mesh towards a destination.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde {

// While enabled on an active object it is one of the crowd's agents: after setDestination() it
// walks there along the mesh, speeding up and slowing down by `acceleration`, and comes to rest
// once the remaining path is no longer than stoppingDistance. While the crowd is full it waits
// for a place, standing still off the mesh (isOnNavMesh() false), and keeps its destination. Its
// object's position is the agent's foot point on the mesh, written every frame; moving the object
// by hand warps the agent to the nearest mesh point. stop() ends all motion for good (also pushes
// by other agents) until resume(); a destination set while stopped is kept and walked to after
// resume(). The motion values are read every frame, so they may change at any time.
class NavAgent : public Component {
public:
    float speed = 3.5f;          // m/s
    float acceleration = 8;      // m/s²
    float angularSpeed = 120;    // degrees/s, when it turns its object
    float stoppingDistance = 0;  // m
    float radius = 0.5f;         // m, for avoidance
    float height = 2.0f;         // m
    bool updateRotation = true;  // turn the object to face where it walks

    // Asks for a path to the mesh point nearest `target`. False when the target is too far from
    // the mesh, or there is no mesh yet (the request is kept and tried when the mesh is built).
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }
    // Length of the path still to walk, m; 0 with no destination or once arrived.
    float remainingDistance() const;
    bool hasPath() const;
    Vec3 velocity() const;  // m/s
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Moves the agent to the mesh point nearest `p` at once; false if there is none near.
    bool warp(Vec3 p);

protected:
    void onEnable() override;
    void onDisable() override;
    void hashState(StateHasher& h) const override;

private:
    friend struct NavAccess;
    int crowdIndex_ = -1;
    Vec3 destination_;
    Vec3 written_;  // the position last given to the object
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
    bool registered_ = false;
};

}  // namespace horde
