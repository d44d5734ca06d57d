// The physics service of a world: 32 named layers, fixed-step simulation, contacts and queries.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace horde {

class Collider;
class RigidBody;
class CharacterController;
class GameObject;
class Camera;

// Layer masks: bit n stands for layer n.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "Ignore Raycast": what a query looks at unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// Whether a query reports trigger volumes. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// The first thing a ray met. The pointers are good for the current call only (keep a Ref<T>).
struct RaycastHit {
    Vec3 point;
    Vec3 normal;         // unit surface normal at `point`, facing the ray's origin
    float distance = 0;  // metres from the ray's origin
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;    // the body the collider belongs to, or nullptr
    GameObject* gameObject = nullptr;  // the body's object if there is a body, else the collider's
};

// What onCollisionEnter receives: the other side of a new contact between two solid colliders.
// Good for the call only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidbody = nullptr;    // the other collider's body, or nullptr
    GameObject* gameObject = nullptr;  // the other collider's object
    Vec3 point;                        // a contact point, world space
    Vec3 normal;                       // unit, pointing from the other collider towards this one
    Vec3 relativeVelocity;             // this side's velocity minus the other's, m/s
};

// One per world, reached by world.service<Physics>(). Step 4 of the frame: the frame time is
// accumulated and spent in fixed steps of Time::fixedDeltaTime() (at most maxStepsPerFrame per
// frame, the rest is dropped), so a run with a fixed frame time is reproducible bit for bit.
// After each step the new contacts are sorted by the creation order of their objects and
// delivered: onTriggerEnter when either collider is a trigger, onCollisionEnter otherwise, to
// every component of both colliders' objects (and of their bodies' objects, when a collider
// hangs below its body), once per new pair; a pair must separate before it enters again.
// Contacts are reported only when at least one side moves: a rigid body (on the collider's
// object or an ancestor) or a character controller.
class Physics : public Service {
public:
    static constexpr int kLayers = 32;
    static constexpr int kPhase = 100;

    explicit Physics(World& world);
    ~Physics() override;
    int phase() const override { return kPhase; }

    // --- layers ------------------------------------------------------------------------
    // Layers 0, 1, 2, 4 and 5 are named "Default", "TransparentFX", "Ignore Raycast", "Water"
    // and "UI" at start; the scene names the rest. Every pair of layers collides at start.
    void setLayerName(int layer, std::string name);
    const std::string& layerName(int layer) const;
    int nameToLayer(std::string_view name) const;  // -1 if no layer has that name
    // Mask of the named layers; unknown names add nothing.
    LayerMask getMask(std::initializer_list<std::string_view> names) const;
    // Whether colliders on layers a and b block each other and report contacts. Symmetric.
    // Takes effect for pairs that meet after the call.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // --- settings ----------------------------------------------------------------------
    void setGravity(Vec3 g);
    Vec3 gravity() const { return gravity_; }
    bool queriesHitTriggers = true;
    int maxStepsPerFrame = 8;

    // --- queries -----------------------------------------------------------------------
    // Queries see every object where it is now (moved objects are brought up to date first).
    // The nearest collider on a layer of `mask` that the ray meets within maxDistance.
    // `direction` need not be unit length; a zero direction hits nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // A ray as given, e.g. a camera's viewport-point ray (which starts on its near plane).
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The ray through a viewport point of `camera` ((0.5, 0.5) is its forward ray), starting on
    // its near plane; maxDistance counts from there.
    std::optional<RaycastHit> raycast(const Camera& camera, Vec2 viewport,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every enabled collider on a layer of `mask` whose volume lies at least partly within the
    // sphere (touching counts), in creation order of the colliders.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Whether overlapSphere would find anything.
    bool checkSphere(Vec3 centre, float radius, LayerMask mask = kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::UseGlobal);

    // --- static geometry ---------------------------------------------------------------
    // Triangles (x, y, z per vertex; three indices per triangle) of every enabled, solid
    // collider on a layer of `mask` that has no rigid body and is not a character controller:
    // what the navigation mesh is built from. Spheres and capsules come as coarse polyhedra.
    void staticTriangles(std::vector<float>& vertices, std::vector<int>& indices,
                         LayerMask mask = kAllLayers);

    // --- stepping ----------------------------------------------------------------------
    void physicsStep(float dt) override;
    // Brings moved objects into the physics world now (queries and steps do it themselves).
    void syncTransforms();
    uint64_t stepsTaken() const { return steps_; }
    // Frame time not yet spent in fixed steps, carried into the next frame (and across scene
    // loads); a replay that starts a level sets it back to what it was when the level began.
    double stepRemainder() const { return accumulator_; }
    void setStepRemainder(double seconds) { accumulator_ = seconds > 0 ? seconds : 0; }
    // Counts rigid bodies entering and leaving the physics world (enable, disable, removal), so
    // that a service keeping bodies in mind knows when to look again.
    uint64_t bodyChanges() const { return bodyChanges_; }
    // How many times the rays' grid has been built from scratch (benchmarks, diagnostics).
    uint64_t rayGridBuilds() const;

    // Engine-private: the Bullet world behind this service.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::array<std::string, kLayers> layerNames_;
    std::array<uint32_t, kLayers> collisionMatrix_{};
    Vec3 gravity_{0, -9.81f, 0};
    double accumulator_ = 0;
    uint64_t steps_ = 0;
    uint64_t bodyChanges_ = 0;
};

}  // namespace horde
