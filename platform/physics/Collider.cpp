// The collider base: entering and leaving the physics world with the component's enable state.
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

// Ties a collider's presence in the physics world to its enabled state; refresh() leaves and
// re-enters, which rebuilds the record from the current values.
Collider::~Collider() = default;

void Collider::onEnable() { world().service<Physics>().impl().addCollider(*this); }

void Collider::onDisable() {
    if (Physics* p = world().findService<Physics>()) p->impl().removeCollider(*this);
}

void Collider::refresh() {
    if (!handle_) return;
    auto& impl = world().service<Physics>().impl();
    impl.removeCollider(*this);
    impl.addCollider(*this);
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    refresh();
}

RigidBody* Collider::attachedRigidbody() const {
    // In the world, the record already names the body; otherwise the search climbs from the object
    // itself through its parents, skipping disabled or inactive bodies.
    if (handle_) return static_cast<ColliderRec*>(handle_)->attached;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        for (RigidBody* b : o->getComponents<RigidBody>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace horde
