// The component base: enabling, routines, and guarded hook calls for services.
#include "platform/core/Component.h"

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/World.h"

namespace horde {

// Passes a component's requests on to its object's world, which runs the routines and the enable
// hooks, and keeps the flags that decide whether a hook is due. The physics hooks at the end go
// through the guard, so an exception ends just that call.
World& Component::world() const { return object_->world(); }

// An override that calls this base version also sets the flag.
void Component::update() { noUpdate_ = true; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag is stored before the hooks run, so a hook setting the same value again returns at
    // once.
    enabled_ = on;
    if (destroyed_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (on)
        world().callEnable(*this);
    else
        world().callDisable(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::startRoutine(Routine r, std::string name) {
    world().startRoutine(*this, std::move(r), std::move(name));
}

void Component::stopRoutine(std::string_view name) { world().stopRoutines(*this, name, false); }

void Component::stopAllRoutines() { world().stopRoutines(*this, {}, true); }

bool Component::holdsField(const void* address) const {
    auto* p = static_cast<const unsigned char*>(address);
    // The cast finds the start of the most derived object, from which footprint_ is measured.
    auto* self = reinterpret_cast<const unsigned char*>(dynamic_cast<const void*>(this));
    return std::less_equal<>()(self, p) && std::less<>()(p, self + footprint_);
}

int Component::runningRoutines(std::string_view name) const {
    return world().countRoutines(*this, name);
}

void EngineCalls::triggerEnter(Component& c, Collider& other) {
    if (c.destroyed_ || !c.awoken_) return;
    guarded(c.world(), &c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
}

void EngineCalls::collisionEnter(Component& c, const Collision& collision) {
    if (c.destroyed_ || !c.awoken_) return;
    guarded(c.world(), &c, "onCollisionEnter", [&] { c.onCollisionEnter(collision); });
}

}  // namespace horde
