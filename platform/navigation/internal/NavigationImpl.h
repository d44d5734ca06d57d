// Engine-private: the Detour mesh, query and crowd behind the Navigation service.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>

#include "platform/core/Ref.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/RigidBody.h"

namespace horde {

struct NavAccess {
    static int& index(NavAgent& a) { return a.crowdIndex_; }
    static Vec3& destination(NavAgent& a) { return a.destination_; }
    static Vec3& written(NavAgent& a) { return a.written_; }
    static bool& hasDestination(NavAgent& a) { return a.hasDestination_; }
    static bool& arrived(NavAgent& a) { return a.arrived_; }
    static bool& stopped(NavAgent& a) { return a.stopped_; }
    static bool& registered(NavAgent& a) { return a.registered_; }
};

struct Navigation::Impl {
    explicit Impl(Navigation& owner) : owner(owner) {}
    ~Impl();

    Navigation& owner;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;

    struct Entry {
        NavAgent* agent;
        Ref<RigidBody> body;  // the body it drives
    };
    std::map<uint64_t, Entry> agents;  // by creation order: the crowd's order

    void release();
    void add(NavAgent& a);        // registers, and joins the crowd if there is a mesh
    void remove(NavAgent& a);     // leaves the crowd and the register
    bool join(NavAgent& a);       // into the crowd at its object's position
    void leave(NavAgent& a);      // out of the crowd
    bool request(NavAgent& a);    // the agent's destination as the crowd's move target
    void params(const NavAgent& a, dtCrowdAgentParams& p) const;
    bool nearest(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& at) const;
    float remaining(const NavAgent& a) const;
};

}  // namespace horde
