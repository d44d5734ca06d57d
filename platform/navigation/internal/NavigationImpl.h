// Engine-private: the Detour mesh, query and crowd behind the Navigation service. NavAgent.cpp
// calls it through the members marked below; straight/StraightImpl.h has the same ones.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>
#include <vector>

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
        Ref<RigidBody> body;   // the body it drives
        bool refused = false;  // the crowd was full when it tried to join: it waits
        uint64_t turn = 0;     // order of registration: picks its far group and shortcut frames
        bool far = false;      // far from its move target: steers with its group only
        bool steered = false;  // the crowd moved it in this frame's update
    };
    std::map<uint64_t, Entry> agents;  // by creation order: the crowd's order
    int places = 0;   // the crowd's places now: doubled when full, up to kMaxAgents
    int inCrowd = 0;  // agents with a crowd index
    int refused = 0;  // entries waiting for a place
    bool refusalSaid = false;

    // Far steering: frames advanced, the next entry's turn, and for each group of far agents
    // (turn modulo the group count) the seconds since its last update, this frame's included.
    uint64_t frame = 0;
    uint64_t nextTurn = 0;
    // The physics world's body count of changes when the agents' bodies were last looked at;
    // an agent that came since makes them looked at again.
    uint64_t seenBodyChanges = 0;
    bool bodiesUnseen = true;
    std::vector<float> groupLag;
    std::vector<int> parked;  // scratch: crowd indices held out of one update

    void release();
    // Makes the mesh, query and crowd from tile data (copied: Detour writes into it).
    bool adopt(const std::vector<unsigned char>& tile);
    // A crowd of `n` places on the mesh, with the avoidance settings; null when it fails.
    dtCrowd* makeCrowd(int n) const;
    // Twice the places (at most kMaxAgents): every agent moves to the new crowd where it is,
    // with its velocity, and asks for its destination again. False when the crowd cannot grow.
    bool grow();
    void add(NavAgent& a);     // registers, and joins the crowd if there is a mesh
    void remove(NavAgent& a);  // leaves the crowd and the register
    bool join(NavAgent& a);    // into the crowd at its object's position
    void leave(NavAgent& a);   // out of the crowd
    void setRefused(Entry& e, bool on);
    void admitWaiting();        // refused agents join while there are places
    bool request(NavAgent& a);  // the agent's destination as the crowd's move target
    void params(const NavAgent& a, dtCrowdAgentParams& p) const;
    // One crowd update of dt in which only the agents `steers` picks move; the others stay
    // where they are as obstacles.
    template <class Pick>
    void updateOnly(float dt, Pick steers);
    bool nearest(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& at) const;
    float remaining(const NavAgent& a) const;

    // What NavAgent asks besides the calls above (the straight-line stand-in has the same).
    bool canPlan() const { return query != nullptr; }
    void arrive(NavAgent& a) { crowd->resetMoveTarget(NavAccess::index(a)); }
    Vec3 velocity(const NavAgent& a) const {
        const dtCrowdAgent* ag = crowd->getAgent(NavAccess::index(const_cast<NavAgent&>(a)));
        return {ag->vel[0], ag->vel[1], ag->vel[2]};
    }
};

}  // namespace horde
