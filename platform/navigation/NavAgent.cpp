// The navigation agent's requests to the crowd.
#include "platform/navigation/NavAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
// The Detour crowd, or the browser build's straight-line stand-in where Recast/Detour could not
// be had: the same calls either way.
#ifdef HORDE_STRAIGHT_NAVIGATION
#include "platform/navigation/straight/StraightImpl.h"
#else
#include "platform/navigation/internal/NavigationImpl.h"
#endif

namespace horde {

// Turns calls on an agent into crowd requests, keeping its wishes in its own fields. Enabling
// registers it and tries to give it a crowd place; disabling undoes both. A destination or stop
// set without a place is remembered, and joining later acts on it.
void NavAgent::onEnable() { world().service<Navigation>().impl().add(*this); }

void NavAgent::onDisable() {
    if (Navigation* n = world().findService<Navigation>()) n->impl().remove(*this);
}

bool NavAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    if (!registered_) return false;
    auto& impl = world().service<Navigation>().impl();
    // A stopped agent has no place, yet its target counts as accepted once planning is possible;
    // one waiting for a place gets false.
    if (crowdIndex_ < 0) return impl.canPlan() && stopped_;
    // Already close enough: nothing to walk.
    if (distance(gameObject().position(), target) <= stoppingDistance && stoppingDistance > 0) {
        arrived_ = true;
        impl.arrive(*this);
        return true;
    }
    return impl.request(*this);
}

void NavAgent::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (registered_) world().service<Navigation>().impl().leave(*this);
}

void NavAgent::resume() {
    if (!stopped_) return;
    // Cleared first, since join() turns stopped agents away.
    stopped_ = false;
    if (registered_) world().service<Navigation>().impl().join(*this);
}

float NavAgent::remainingDistance() const {
    if (!registered_) return 0;
    return world().service<Navigation>().impl().remaining(*this);
}

bool NavAgent::hasPath() const { return crowdIndex_ >= 0 && hasDestination_ && !arrived_; }

Vec3 NavAgent::velocity() const {
    if (crowdIndex_ < 0) return {};
    return world().service<Navigation>().impl().velocity(*this);
}

bool NavAgent::warp(Vec3 p) {
    if (!registered_) return false;
    auto& impl = world().service<Navigation>().impl();
    Vec3 was = gameObject().position();
    // Moved before rejoining, because join() searches the mesh around the object's position.
    gameObject().setPosition(p);
    if (stopped_) return true;
    // An agent that still holds a place is not placed again by join().
    impl.leave(*this);
    if (impl.join(*this)) return true;
    // A failed join() leaves the object at p, so the old position is restored before rejoining
    // there.
    gameObject().setPosition(was);
    impl.join(*this);
    return false;
}

void NavAgent::hashState(StateHasher& h) const {
    h.add(destination_);
    h.add(stopped_);
    h.add(arrived_);
}

}  // namespace horde
