// The base of the world's services (physics, navigation, animation, audio, UI, web).
#pragma once

namespace horde {

class World;

// A service lives as long as its world and is created on first use by World::service<S>().
// The world calls its phase hooks in ascending phase() order (ties: order of creation), so the
// frame order does not depend on which service some code happened to touch first.
class Service {
public:
    explicit Service(World& world) : world_(world) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    World& world() const { return world_; }
    virtual int phase() const { return 0; }

    virtual void deliverInput() {}             // step 2
    virtual void physicsStep(float /*dt*/) {}  // step 4, once per frame; fixed sub-steps inside
    virtual void advance(float /*dt*/) {}      // step 7
    virtual void sceneBuilt() {}               // after a scene's objects got their creation calls
    virtual void beforeSceneUnload() {}        // before the old scene's objects are destroyed

private:
    World& world_;
};

}  // namespace horde
