// Engine-private: the straight-line stand-in behind the Navigation service, for a browser build
// made without Recast/Detour. NavAgent.cpp calls it through the same members as the Detour
// crowd's (internal/NavigationImpl.h): add, remove, join, leave, request, remaining, canPlan,
// arrive and velocity.
#pragma once

#include <map>

#include "platform/core/Ref.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/RigidBody.h"

namespace horde {

struct NavAccess {
    static int& index(NavAgent& a) { return a.crowdIndex_; }
    static Vec3& destination(NavAgent& a) { return a.destination_; }
    static bool& hasDestination(NavAgent& a) { return a.hasDestination_; }
    static bool& arrived(NavAgent& a) { return a.arrived_; }
    static bool& stopped(NavAgent& a) { return a.stopped_; }
    static bool& registered(NavAgent& a) { return a.registered_; }
};

struct Navigation::Impl {
    struct Entry {
        NavAgent* agent;
        Ref<RigidBody> body;
        Vec3 velocity;
    };
    std::map<uint64_t, Entry> agents;  // by creation order
    bool mesh = false;                 // the level has static shapes to walk on
    int next = 0;

    Entry* entry(const NavAgent& a);
    void add(NavAgent& a);     // registers, and joins when there is a mesh
    void remove(NavAgent& a);  // leaves, lets its body go, and leaves the register
    bool join(NavAgent& a);    // walking (not stopped, a mesh): true when it is on the mesh
    void leave(NavAgent& a);
    bool request(NavAgent& a) { return NavAccess::index(a) >= 0; }  // every point is reachable
    float remaining(const NavAgent& a) const;
    bool canPlan() const { return mesh; }
    void arrive(NavAgent&) {}  // it brakes to a stop by itself once arrived
    Vec3 velocity(const NavAgent& a) const;
};

}  // namespace horde
