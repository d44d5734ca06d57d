// The body an agent drives: the first enabled RigidBody on its object, marked driven while the
// agent holds it. Shared by the crowd and the browser build's straight-line stand-in.
#pragma once

#include "platform/core/Ref.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/RigidBody.h"

namespace horde::nav_internal {

// Keeps `held` on the agent's body: the one held while it lives and is enabled, else the
// object's first enabled one (or none); a body let go is no longer driven.
inline void holdDrivenBody(NavAgent& a, Ref<RigidBody>& held) {
    RigidBody* body = held.get();
    if (!body || !body->isActiveAndEnabled()) {
        body = a.getComponent<RigidBody>();
        if (body && !body->isActiveAndEnabled()) body = nullptr;
    }
    if (body == held.get()) return;
    if (RigidBody* old = held.get()) old->setDriven(false);
    if (body) body->setDriven(true);
    held = Ref<RigidBody>(body);
}

}  // namespace horde::nav_internal
