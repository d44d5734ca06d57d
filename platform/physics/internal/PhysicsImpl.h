// Engine-private: the Bullet world behind the Physics service. Never include it outside
// platform/physics.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/RayIndex.h"

namespace horde {

class CharacterController;

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 hv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat hq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct ColliderRec;
struct BodyRec;

// What a Bullet collision object's user pointer leads to: one collider, or a body made of
// colliders.
struct Proxy {
    ColliderRec* collider = nullptr;
    BodyRec* body = nullptr;
    int layer = 0;
    uint64_t moverKey = 0;  // id of the body or controller it moves with; 0 for scenery
    bool dynamic = false;
    bool trigger = false;
    bool mover = false;
    int rayFirst = -1;  // its parts in the ray index, or -1
    int rayCount = 0;
};

// The proxy behind a Bullet object; null for an object the service did not make.
inline const Proxy* proxyOf(const btCollisionObject* o) {
    return static_cast<const Proxy*>(o->getUserPointer());
}

struct ColliderRec {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint64_t id = 0;  // the collider's creation order
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btConvexShape> sweepShape;  // controllers: the capsule less its skin
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionObject> object3d;  // when it stands alone; null inside a body
    BodyRec* body = nullptr;                      // the body whose shape it is part of
    RigidBody* attached = nullptr;                // body on its object or an ancestor
    bool controller = false;
    Vec3 lastPos;
    Quat lastRot;
    Proxy proxy;
};

struct BodyRec {
    RigidBody* rb = nullptr;
    GameObject* object = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> parts;  // creation order; index = compound child index
    bool inWorld = false;
    Vec3 preStepVelocity;  // before the last step: what contacts report as the impact speed
    Vec3 lastPos;
    Quat lastRot;
    Proxy proxy;
};

// The physics records of one object; GameObject::physicsLink_ points at it while it has any.
struct ObjectLink {
    std::vector<ColliderRec*> colliders;  // standalone colliders and body parts alike
    BodyRec* body = nullptr;
};

// Friend access to the components' private state.
struct PhysicsAccess {
    static void*& link(GameObject& o) { return o.physicsLink_; }
    // Counts a record coming (+1) or going (-1) on `o` and its ancestors.
    static void countBelow(GameObject& o, int delta) {
        for (GameObject* a = &o; a; a = a->parent_)
            a->physicsBelow_ += static_cast<uint32_t>(delta);
    }
    static uint32_t below(const GameObject& o) { return o.physicsBelow_; }
    static void*& handle(Collider& c) { return c.handle_; }
    static void*& handle(RigidBody& b) { return b.handle_; }
    static RigidBody& body(RigidBody& b) { return b; }
    static Vec3& pendingForce(RigidBody& b) { return b.pendingForce_; }
    static Vec3& pendingImpulse(RigidBody& b) { return b.pendingImpulse_; }
    static Vec3& lastVelocity(RigidBody& b) { return b.lastVelocity_; }
};

// Result of a capsule sweep.
struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal;
    Vec3 point;  // world contact point
};

struct Physics::Impl {
    explicit Impl(Physics& owner);
    ~Impl();

    Physics& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        Physics* physics = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter;

    std::map<uint64_t, std::unique_ptr<ColliderRec>> colliders;  // by id: creation order
    std::map<uint64_t, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<const GameObject*, ObjectLink> links;  // node-stable
    std::vector<GameObject*> moved;                           // scratch of sync()
    std::vector<GameObject*> walk;                            // scratch of sync()
    physics::RayIndex rays;  // every object's parts, for ray queries

    struct Touch {
        uint64_t lo, hi;  // collider ids
        bool operator<(const Touch& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Touch& o) const { return lo == o.lo && hi == o.hi; }
    };
    std::vector<Touch> touching;   // sorted
    RigidBody* leaving = nullptr;  // the body being removed: no collider may attach to it

    // Membership.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);     // kinematic, mass, gravity, ... switched
    void reattachBelow(GameObject& o);  // re-enter colliders of o and its descendants

    // Helpers.
    void buildShape(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void refreshProxy(ColliderRec& r);
    void refreshProxy(BodyRec& b);
    void insert(ColliderRec& r);
    void extract(ColliderRec& r);
    void insert(BodyRec& b);
    void extract(BodyRec& b);
    void dropTouches(uint64_t colliderId);
    btTransform shapeTransform(const ColliderRec& r) const;  // world pose of the collider's shape
    static btTransform pose(const GameObject& o);
    // Where a standalone collider's shape stands for its object at p, q: turned with its
    // object, but a character controller's capsule stays upright (its centre turns with the
    // object), as its sweeps have it, so that turning the player does not stretch its box in
    // the broadphase.
    static btTransform placement(const ColliderRec& r, Vec3 p, Quat q);

    void link(ColliderRec& r);
    void unlink(ColliderRec& r);
    void link(BodyRec& b);
    void unlink(BodyRec& b);

    // Stepping. sync() brings what moved since it last ran into the Bullet world: the records
    // of the objects the world lists as moved (a new layer lists an object too), and of their
    // descendants that carry records.
    void sync();
    void refresh(ColliderRec& r);
    void refresh(BodyRec& b);
    void step(float h);
    void writeBack();
    void contacts();

    // Queries.
    ColliderRec* resolve(const btCollisionObject* o, int childIndex) const;
    bool sphereTouches(const ColliderRec& r, const btVector3& centre, float radius) const;
    SweepHit sweep(const btConvexShape& shape, Vec3 from, Vec3 to, const ColliderRec& self) const;
    // Normal of the solid surface met by a ray straight down from `from` within `depth`.
    std::optional<Vec3> surfaceBelow(Vec3 from, float depth, const ColliderRec& self) const;
    // Push out of solid colliders that `shape` at `at` overlaps (largest per axis).
    Vec3 penetration(const ColliderRec& self, const btConvexShape& shape, Vec3 at);
};

}  // namespace horde
