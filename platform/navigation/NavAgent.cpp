// The navigation agent's requests to the crowd.
#include "platform/navigation/NavAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/navigation/internal/NavigationImpl.h"

namespace horde {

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
    if (crowdIndex_ < 0) return impl.query != nullptr && stopped_;
    // Already close enough: nothing to walk.
    if (distance(gameObject().position(), target) <= stoppingDistance && stoppingDistance > 0) {
        arrived_ = true;
        impl.crowd->resetMoveTarget(crowdIndex_);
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
    auto& impl = world().service<Navigation>().impl();
    const dtCrowdAgent* ag = impl.crowd->getAgent(crowdIndex_);
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

bool NavAgent::warp(Vec3 p) {
    if (!registered_) return false;
    auto& impl = world().service<Navigation>().impl();
    Vec3 was = gameObject().position();
    gameObject().setPosition(p);
    if (stopped_) return true;
    impl.leave(*this);
    if (impl.join(*this)) return true;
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
