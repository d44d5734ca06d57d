// The component base class and the whole calling contract between the engine and game code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace horde {

class GameObject;
class World;
class Collider;
struct Collision;
class StateHasher;

// Calling contract. One thread runs everything, one frame at a time (World::step):
//
//   1. time      the frame time (measured or fixed) times the time scale; the game clock advances.
//   2. input     services deliver this frame's input (pointer downs and ups, buttons, touches).
//   3. start()   for every component that has not had it, is enabled and on an active object,
//                in creation order. Components created during this step get theirs next frame.
//   4. physics   zero or more fixed steps; onTriggerEnter / onCollisionEnter after each step,
//                sorted by the objects' creation order.
//   5. update()  of every started, enabled component on an active object, in creation order.
//   6. routines  whose wait is over resume, in the order they were started.
//   7. services  navigation agents, animation (with its events), audio and particles advance.
//   8. end       objects and components marked for removal (and delayed removals now due) are
//                destroyed with their routines; then a requested scene load happens: the old
//                scene's objects not kept across loads are destroyed, the new scene is built,
//                and each new object gets awake() then onEnable() on its components.
//
// awake()      once, when the object is first active in the hierarchy: at once for an object
//              created during a frame, after the whole tree for a template copy or a scene (so
//              references wired by the recipe are in place). Runs even when disabled.
// onEnable()   after awake(), and each time the component becomes enabled on an active object.
// onDisable()  when it stops being so, and before onDestroy() when destroyed while enabled.
// onDestroy()  once, at the end of the frame that destroyed it (only if awake() ran).
//              A component added to an object that is being destroyed (by an onDestroy(), say)
//              goes with it at once: it gets no calls and no lookup sees it.
//
// Deactivating an object ends the routines of its components and of its descendants'; activating
// it again does not restart them. Disabling a component alone does not end its routines.
// Every call the engine makes into game code (hook, routine step, button handler, animation event)
// is guarded: a MissingReference thrown inside ends only that call (a routine that meets one ends)
// and is reported on behalf of the component as platform/core/ReferenceMisses.h describes.
// Raw pointers to engine objects are good for one call only: never keep them across frames or a
// co_await; keep a Ref<T>.
class Component : public Anchored {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    uint64_t creationOrder() const { return order_; }

    // Starts `r` at once: it runs to its first co_await inside this call. A component on an
    // inactive object cannot start routines (the routine is dropped unrun).
    void startRoutine(Routine r, std::string name = {});
    // Ends every routine of this component started under `name`.
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    // Number of this component's routines still waiting (for tests and diagnostics).
    int runningRoutines(std::string_view name = {}) const;

    // Component lookup on the own object, for brevity in game code.
    template <class T>
    T* getComponent() const;

    // Whether `address` lies inside this component's own storage (one of its fields): how a
    // missing-reference report finds the component that declares the empty handle.
    bool holdsField(const void* address) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The base does nothing and marks the component as one with nothing to do every frame:
    // the world stops calling it (a class overrides it or never gets the call).
    virtual void update();
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // Adds whatever state a run-to-run comparison should cover (health, counters, ...).
    virtual void hashState(StateHasher& /*h*/) const {}

private:
    friend class World;
    friend class GameObject;
    friend class EngineCalls;

    GameObject* object_ = nullptr;
    uint64_t order_ = 0;
    size_t slot_ = 0;            // index in the world's component list
    uint32_t routineEpoch_ = 0;  // bumped when its routines must end (deactivation, removal)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;          // onEnable() ran and onDisable() has not since
    bool destroyed_ = false;                // marked, or already through onDestroy()
    size_t footprint_ = sizeof(Component);  // sizeof the most derived class (addComponent)
    bool noUpdate_ = false;  // its class keeps the base update(): off the world's list
};

// How platform services (physics, animation, UI) call component hooks and game callbacks
// with the same guard as the world's own calls.
class EngineCalls {
public:
    static void triggerEnter(Component& c, Collider& other);
    static void collisionEnter(Component& c, const Collision& collision);
};

}  // namespace horde
