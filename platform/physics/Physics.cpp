// The physics service on Bullet: membership of colliders and bodies, fixed steps, contacts,
// queries.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/internal/PhysicsImpl.h"
#include "platform/physics/internal/RayPrimitives.h"

namespace horde {

namespace {

// Contact points closer than this count as touching, m. Bullet keeps points up to its
// breaking threshold (2 cm) apart; only real contact is reported.
constexpr btScalar kTouch = 1e-3f;
// A pair already touching stays so until its points are this far apart, m (no flicker while a
// body rests on the ground).
constexpr btScalar kRelease = 0.015f;
// Rays without an end stop here, m.
constexpr float kFarRay = 1e4f;

const Proxy* proxyOf(const btCollisionObject* o) {
    return static_cast<const Proxy*>(o->getUserPointer());
}

template <class T>
T* enabledInParents(GameObject& o, const Component* except = nullptr) {
    for (GameObject* p = &o; p; p = p->parent())
        for (T* c : p->getComponents<T>())
            if (c != except && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereTriangleTest : btTriangleCallback {
    btVector3 centre;
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2)
            hit = true;
    }
};

// Collects the world triangles of a mesh shape.
struct TriangleCollector : btTriangleCallback {
    std::vector<float>* v;
    std::vector<int>* idx;
    btTransform xf;
    void processTriangle(btVector3* t, int, int) override {
        for (int i = 0; i < 3; ++i) {
            btVector3 w = xf * t[i];
            idx->push_back(static_cast<int>(v->size() / 3));
            v->push_back(w.x());
            v->push_back(w.y());
            v->push_back(w.z());
        }
    }
};

bool wantsTriggers(const Physics& p, QueryTriggers q) {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && p.queriesHitTriggers);
}

}  // namespace

// --- the Bullet world --------------------------------------------------------------------------

Physics::Impl::Impl(Physics& o) : owner(o) {
    filter.physics = &o;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt(o.gravity_));
    // Same answers on every run: no solver randomisation, no warm-starting across reordering.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

Physics::Impl::~Impl() {
    for (auto& [id, b] : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& [id, c] : colliders)
        if (c->object3d) world.removeCollisionObject(c->object3d.get());
}

bool Physics::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                    btBroadphaseProxy* b) const {
    const Proxy* pa = proxyOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Proxy* pb = proxyOf(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!pa || !pb) return false;
    if (!physics->layersCollide(pa->layer, pb->layer)) return false;
    if (pa->moverKey != 0 && pa->moverKey == pb->moverKey) return false;  // parts of one mover
    if (pa->dynamic || pb->dynamic) return true;
    return (pa->trigger || pb->trigger) && (pa->mover || pb->mover);
}

btTransform Physics::Impl::pose(const GameObject& o) {
    return btTransform(bt(o.rotation()), bt(o.position()));
}

btTransform Physics::Impl::shapeTransform(const ColliderRec& r) const {
    if (r.body) {
        int i = static_cast<int>(std::find(r.body->parts.begin(), r.body->parts.end(), &r) -
                                 r.body->parts.begin());
        return r.body->body->getWorldTransform() * r.body->compound->getChildTransform(i);
    }
    return r.object3d->getWorldTransform();
}

void Physics::Impl::buildShape(ColliderRec& r) {
    Collider& c = *r.collider;
    switch (c.shape()) {
        case Collider::Shape::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            Vec3 h = b.size * 0.5f;
            auto s = std::make_unique<btBoxShape>(
                btVector3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)));
            s->setMargin(0);  // exact edges for rays and contacts; box-box handles it
            r.shape = std::move(s);
            break;
        }
        case Collider::Shape::Sphere:
            r.shape =
                std::make_unique<btSphereShape>(std::fabs(static_cast<SphereCollider&>(c).radius));
            break;
        case Collider::Shape::Capsule: {
            float radius, height;
            int axis = 1;
            if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
                radius = cc->radius;
                height = cc->height;
                float skin = std::clamp(cc->skinWidth, 1e-3f, std::fabs(radius) * 0.5f);
                float inner = std::max(1e-3f, std::fabs(radius) - skin);
                r.sweepShape = std::make_unique<btCapsuleShape>(
                    inner, std::max(0.0f, height - 2 * std::fabs(radius)));
            } else {
                auto& k = static_cast<CapsuleCollider&>(c);
                radius = k.radius;
                height = k.height;
                axis = static_cast<int>(k.axis);
            }
            radius = std::max(1e-3f, std::fabs(radius));
            float mid = std::max(0.0f, height - 2 * radius);
            if (axis == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(radius, mid);
            else if (axis == 2)
                r.shape = std::make_unique<btCapsuleShapeZ>(radius, mid);
            else
                r.shape = std::make_unique<btCapsuleShape>(radius, mid);
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            r.meshVertices.clear();
            r.meshIndices.clear();
            for (Vec3 v : m.vertices) r.meshVertices.insert(r.meshVertices.end(), {v.x, v.y, v.z});
            const int nv = static_cast<int>(m.vertices.size());
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                int a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
                if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
                r.meshIndices.insert(r.meshIndices.end(), {a, b, d});
            }
            if (r.meshIndices.empty()) {  // nothing to collide with: an empty placeholder
                r.shape = std::make_unique<btEmptyShape>();
                break;
            }
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(r.meshIndices.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
            im.m_triangleIndexStride = 3 * sizeof(int);
            im.m_numVertices = nv;
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
            im.m_vertexStride = 3 * sizeof(btScalar);
            r.meshData = std::make_unique<btTriangleIndexVertexArray>();
            r.meshData->addIndexedMesh(im, PHY_INTEGER);
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true, true);
            break;
        }
    }
}

void Physics::Impl::refreshProxy(ColliderRec& r) {
    Proxy& p = r.proxy;
    p.collider = &r;
    p.body = nullptr;
    p.layer = r.object->layer;
    p.trigger = r.collider->isTrigger();
    p.dynamic = false;
    CharacterController* cc = r.controller ? static_cast<CharacterController*>(r.collider)
                                           : enabledInParents<CharacterController>(*r.object);
    if (r.attached)
        p.moverKey = r.attached->creationOrder();
    else if (cc)
        p.moverKey = cc->creationOrder();
    else
        p.moverKey = 0;
    p.mover = p.moverKey != 0;
}

void Physics::Impl::refreshProxy(BodyRec& b) {
    Proxy& p = b.proxy;
    p.collider = nullptr;
    p.body = &b;
    p.layer = b.object->layer;
    p.trigger = false;
    p.dynamic = !b.rb->isKinematic() && !b.rb->isDriven();
    p.moverKey = b.id;
    p.mover = true;
}

void Physics::Impl::insert(ColliderRec& r) {
    refreshProxy(r);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.proxy.mover) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setActivationState(DISABLE_DEACTIVATION);
    o->setUserPointer(&r.proxy);
    r.lastPos = r.object->position();
    r.lastRot = r.object->rotation();
    o->setWorldTransform(pose(*r.object) *
                         btTransform(btQuaternion::getIdentity(), bt(r.collider->center)));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    r.object3d = std::move(o);
    world.addCollisionObject(r.object3d.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
}

void Physics::Impl::extract(ColliderRec& r) {
    if (r.object3d) {
        world.removeCollisionObject(r.object3d.get());
        r.object3d.reset();
    }
}

void Physics::Impl::insert(BodyRec& b) {
    refreshProxy(b);
    RigidBody& rb = *b.rb;
    const bool moving = b.proxy.dynamic;
    btCollisionShape* shape =
        b.parts.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
    btVector3 inertia(0, 0, 0);
    if (moving) shape->calculateLocalInertia(rb.mass(), inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(moving ? rb.mass() : 0, nullptr, shape,
                                                    inertia);
        ci.m_friction = 0.6f;
        ci.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserPointer(&b.proxy);
        b.body->setWorldTransform(pose(*b.object));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        b.body->setLinearVelocity(bt(PhysicsAccess::lastVelocity(rb)));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(moving ? rb.mass() : 0, inertia);
    }
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(rb.useGravity() && moving ? bt(owner.gravity_) : btVector3(0, 0, 0));
    b.body->setDamping(0, 0);  // drag is applied by step() the way the game expects
    b.body->setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->updateInertiaTensor();
    if (!moving) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.lastPos = b.object->position();
    b.lastRot = b.object->rotation();
    // A body without a solid shape joins no pair (mask 0) but still integrates.
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                       b.parts.empty() ? 0 : btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Physics::Impl::extract(BodyRec& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void Physics::Impl::rebuildBody(BodyRec& b) {
    extract(b);
    std::sort(b.parts.begin(), b.parts.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    for (ColliderRec* p : b.parts)
        b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(p->collider->center)),
                                  p->shape.get());
    insert(b);
}

void Physics::Impl::dropTouches(uint64_t id) {
    std::erase_if(touching, [id](const Touch& t) { return t.lo == id || t.hi == id; });
}

void Physics::Impl::addCollider(Collider& c) {
    if (PhysicsAccess::handle(c)) return;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& r = *rec;
    r.collider = &c;
    r.object = &c.gameObject();
    r.id = c.creationOrder();
    r.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    r.attached = r.controller ? nullptr : enabledInParents<RigidBody>(*r.object, leaving);
    buildShape(r);
    PhysicsAccess::handle(c) = &r;
    colliders[r.id] = std::move(rec);
    BodyRec* owner = nullptr;
    if (r.attached && &r.attached->gameObject() == r.object && !c.isTrigger() &&
        c.shape() != Collider::Shape::Mesh)
        owner = static_cast<BodyRec*>(PhysicsAccess::handle(*r.attached));
    if (owner) {
        r.body = owner;
        refreshProxy(r);
        r.proxy.body = owner;
        owner->parts.push_back(&r);
        rebuildBody(*owner);
    } else {
        insert(r);
    }
}

void Physics::Impl::removeCollider(Collider& c) {
    auto* r = static_cast<ColliderRec*>(PhysicsAccess::handle(c));
    if (!r) return;
    dropTouches(r->id);
    if (BodyRec* b = r->body) {
        std::erase(b->parts, r);
        r->body = nullptr;
        rebuildBody(*b);
    }
    extract(*r);
    PhysicsAccess::handle(c) = nullptr;
    colliders.erase(r->id);
}

void Physics::Impl::reattachBelow(GameObject& o) {
    std::vector<Collider*> list = o.getComponentsInChildren<Collider>(true);
    for (Collider* c : list)
        if (c->inWorld()) {
            removeCollider(*c);
            addCollider(*c);
        }
}

void Physics::Impl::addBody(RigidBody& rb) {
    if (PhysicsAccess::handle(rb)) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.id = rb.creationOrder();
    b.placeholder = std::make_unique<btSphereShape>(0.1f);
    b.compound = std::make_unique<btCompoundShape>(false, 0);
    PhysicsAccess::handle(rb) = &b;
    bodies[b.id] = std::move(rec);
    insert(b);
    reattachBelow(*b.object);  // its colliders become its shape or move with it
}

void Physics::Impl::removeBody(RigidBody& rb) {
    auto* b = static_cast<BodyRec*>(PhysicsAccess::handle(rb));
    if (!b) return;
    PhysicsAccess::lastVelocity(rb) = hv(b->body->getLinearVelocity());
    std::vector<ColliderRec*> parts = b->parts;
    for (ColliderRec* p : parts) removeCollider(*p->collider);
    extract(*b);
    PhysicsAccess::handle(rb) = nullptr;
    GameObject& o = *b->object;
    bodies.erase(b->id);
    // Its colliders, and those below that moved with it, stay as scenery.
    leaving = &rb;
    std::vector<Collider*> list = o.getComponentsInChildren<Collider>(true);
    for (Collider* c : list) {
        if (c->inWorld()) removeCollider(*c);
        if (c->isActiveAndEnabled()) addCollider(*c);
    }
    leaving = nullptr;
}

void Physics::Impl::bodyChanged(RigidBody& rb) {
    auto* b = static_cast<BodyRec*>(PhysicsAccess::handle(rb));
    if (!b) return;
    bool wasDynamic = b->proxy.dynamic;
    btVector3 v = b->body->getLinearVelocity(), w = b->body->getAngularVelocity();
    extract(*b);
    insert(*b);
    if (wasDynamic && b->proxy.dynamic) {
        b->body->setLinearVelocity(v);
        b->body->setAngularVelocity(w);
    }
    if (wasDynamic != b->proxy.dynamic)
        for (ColliderRec* p : b->parts) dropTouches(p->id);
}

// --- stepping ----------------------------------------------------------------------------------

void Physics::Impl::sync() {
    std::vector<ColliderRec*> relayer;
    for (auto& [id, r] : colliders) {
        if (r->object->layer != r->proxy.layer) relayer.push_back(r.get());
        if (!r->object3d) continue;
        Vec3 p = r->object->position();
        Quat q = r->object->rotation();
        if (p == r->lastPos && q == r->lastRot) continue;
        r->lastPos = p;
        r->lastRot = q;
        r->object3d->setWorldTransform(
            btTransform(bt(q), bt(p)) *
            btTransform(btQuaternion::getIdentity(), bt(r->collider->center)));
        world.updateSingleAabb(r->object3d.get());
    }
    for (ColliderRec* r : relayer) {
        if (r->body) {
            r->proxy.layer = r->object->layer;
            continue;
        }
        dropTouches(r->id);
        extract(*r);
        insert(*r);
    }
    for (auto& [id, b] : bodies) {
        if (b->object->layer != b->proxy.layer) {
            for (ColliderRec* p : b->parts) {
                dropTouches(p->id);
                p->proxy.layer = b->object->layer;
            }
            extract(*b);
            insert(*b);
        }
        Vec3 p = b->object->position();
        Quat q = b->object->rotation();
        if (p == b->lastPos && q == b->lastRot) continue;
        b->lastPos = p;
        b->lastRot = q;
        b->body->setWorldTransform(btTransform(bt(q), bt(p)));
        if (b->proxy.dynamic) b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
        world.updateSingleAabb(b->body.get());
    }
}

void Physics::Impl::step(float h) {
    sync();
    for (auto& [id, b] : bodies) {
        RigidBody& rb = *b->rb;
        Vec3& f = PhysicsAccess::pendingForce(rb);
        Vec3& j = PhysicsAccess::pendingImpulse(rb);
        if (b->proxy.dynamic) {
            btRigidBody& body = *b->body;
            float keep = std::max(0.0f, 1.0f - rb.drag() * h);
            float keepTurn = std::max(0.0f, 1.0f - rb.angularDrag() * h);
            body.setLinearVelocity(body.getLinearVelocity() * keep + bt(j) * body.getInvMass());
            body.setAngularVelocity(body.getAngularVelocity() * keepTurn);
            body.applyCentralForce(bt(f));
        }
        b->preStepVelocity = hv(b->body->getLinearVelocity());
        f = {};
        j = {};
    }
    world.stepSimulation(h, 0, h);
    writeBack();
    contacts();
}

void Physics::Impl::writeBack() {
    for (auto& [id, b] : bodies) {
        if (!b->proxy.dynamic) continue;
        const btTransform& t = b->body->getWorldTransform();
        b->object->setPositionAndRotation(hv(t.getOrigin()), hq(t.getRotation()).normalized());
        b->lastPos = b->object->position();
        b->lastRot = b->object->rotation();
    }
}

ColliderRec* Physics::Impl::resolve(const btCollisionObject* o, int childIndex) const {
    const Proxy* p = proxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    const BodyRec* b = p->body;
    if (b->parts.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->parts.size())) childIndex = 0;
    return b->parts[childIndex];
}

void Physics::Impl::contacts() {
    struct Found {
        Touch key;
        Vec3 point, normalOnLo;  // normal points from hi towards lo
        bool touch;              // within kTouch, not just within kRelease
    };
    std::vector<Found> now;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kRelease) continue;
            ColliderRec* a = resolve(m->getBody0(), pt.m_index0);
            ColliderRec* b = resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            Vec3 nB = hv(pt.m_normalWorldOnB);  // from b towards a
            bool touch = pt.getDistance() <= kTouch;
            if (a->id < b->id)
                now.push_back({{a->id, b->id}, hv(pt.getPositionWorldOnB()), nB, touch});
            else
                now.push_back({{b->id, a->id}, hv(pt.getPositionWorldOnB()), -nB, touch});
        }
    }
    // Per pair, a touching point first.
    std::stable_sort(now.begin(), now.end(), [](const Found& x, const Found& y) {
        return x.key == y.key ? x.touch > y.touch : x.key < y.key;
    });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Found& x, const Found& y) { return x.key == y.key; }),
              now.end());
    struct Event {
        Ref<Collider> lo, hi;
        uint64_t orderA, orderB;
        Vec3 point, normalOnLo;
    };
    std::vector<Event> events;
    std::vector<Touch> keys;
    keys.reserve(now.size());
    for (const Found& f : now) {
        bool was = std::binary_search(touching.begin(), touching.end(), f.key);
        if (!f.touch && !was) continue;
        keys.push_back(f.key);
        if (was) continue;
        ColliderRec* lo = colliders.at(f.key.lo).get();
        ColliderRec* hi = colliders.at(f.key.hi).get();
        uint64_t oa = lo->object->creationOrder(), ob = hi->object->creationOrder();
        events.push_back({Ref<Collider>(lo->collider), Ref<Collider>(hi->collider),
                          std::min(oa, ob), std::max(oa, ob), f.point, f.normalOnLo});
    }
    touching = std::move(keys);
    if (events.empty()) return;
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    });
    auto velocityOf = [](Collider& c) {
        RigidBody* b = c.attachedRigidbody();
        auto* rec = b ? static_cast<BodyRec*>(PhysicsAccess::handle(*b)) : nullptr;
        return rec ? rec->preStepVelocity : Vec3{};
    };
    auto deliver = [&](Collider& self, Collider& other, Vec3 point, Vec3 normal) {
        const bool trigger = self.isTrigger() || other.isTrigger();
        RigidBody* body = self.attachedRigidbody();
        std::vector<GameObject*> targets{&self.gameObject()};
        if (body && &body->gameObject() != &self.gameObject())
            targets.push_back(&body->gameObject());
        Collision col;
        if (!trigger) {
            col.collider = &other;
            col.rigidbody = other.attachedRigidbody();
            col.gameObject = &other.gameObject();
            col.point = point;
            col.normal = normal;
            col.relativeVelocity = velocityOf(self) - velocityOf(other);
        }
        for (GameObject* o : targets) {
            std::vector<Ref<Component>> comps;
            for (auto& c : o->components()) comps.emplace_back(c.get());
            for (auto& rc : comps) {
                Component* c = rc.get();
                if (!c || !self.inWorld() || !other.inWorld() || o->destroyed()) break;
                if (trigger)
                    EngineCalls::triggerEnter(*c, other);
                else
                    EngineCalls::collisionEnter(*c, col);
            }
        }
    };
    for (Event& e : events) {
        Collider* lo = e.lo.get();
        Collider* hi = e.hi.get();
        if (!lo || !hi || !lo->inWorld() || !hi->inWorld()) continue;
        if (lo->gameObject().destroyed() || hi->gameObject().destroyed()) continue;
        // The side whose object came first hears first.
        bool loFirst = lo->gameObject().creationOrder() <= hi->gameObject().creationOrder();
        Collider& first = loFirst ? *lo : *hi;
        Collider& second = loFirst ? *hi : *lo;
        Vec3 nFirst = loFirst ? e.normalOnLo : -e.normalOnLo;
        deliver(first, second, e.point, nFirst);
        if (first.inWorld() && second.inWorld() && !second.gameObject().destroyed())
            deliver(second, first, e.point, -nFirst);
    }
}

// --- queries -----------------------------------------------------------------------------------

bool Physics::Impl::sphereTouches(const ColliderRec& r, const btVector3& centre,
                                  float radius) const {
    const btTransform t = shapeTransform(r);
    const btVector3 local = t.invXform(centre);
    switch (r.collider->shape()) {
        case Collider::Shape::Box: {
            btVector3 h =
                static_cast<const btBoxShape*>(r.shape.get())->getHalfExtentsWithoutMargin();
            btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                        std::clamp(local.z(), -h.z(), h.z()));
            return (q - local).length2() <= radius * radius;
        }
        case Collider::Shape::Sphere: {
            btScalar rr = static_cast<const btSphereShape*>(r.shape.get())->getRadius() + radius;
            return local.length2() <= rr * rr;
        }
        case Collider::Shape::Capsule: {
            auto* cap = static_cast<const btCapsuleShape*>(r.shape.get());
            int up = cap->getUpAxis();
            btScalar half = cap->getHalfHeight();
            btVector3 q(0, 0, 0);
            q[up] = std::clamp(local[up], -half, half);
            btScalar rr = cap->getRadius() + radius;
            return (local - q).length2() <= rr * rr;
        }
        case Collider::Shape::Mesh: {
            auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(r.shape.get());
            if (!mesh) return false;
            SphereTriangleTest test;
            test.centre = local;
            test.radius2 = radius * radius;
            btVector3 e(radius, radius, radius);
            mesh->processAllTriangles(&test, local - e, local + e);
            return test.hit;
        }
    }
    return false;
}

namespace {
struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Filters on layer, triggers and one object to skip.
bool queryAccepts(const Proxy* p, LayerMask mask, bool triggers) {
    if (!p) return false;
    if (!(mask & (1u << (p->layer & 31)))) return false;
    return triggers || !p->trigger;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(proxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                            triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

using physics::RayLocal;
using physics::rayPrimitive;

// The broadphase walk of a ray with the closed forms above for primitives (also as children
// of a body's compound) and Bullet's own test for everything else. Keeps the nearest hit.
struct PrimitiveRay : btBroadphaseRayCallback {
    RayCallback& result;
    btVector3 from, to;
    btTransform fromXf, toXf;

    PrimitiveRay(RayCallback& r, const btVector3& f, const btVector3& t)
        : result(r),
          from(f),
          to(t),
          fromXf(btQuaternion::getIdentity(), f),
          toXf(btQuaternion::getIdentity(), t) {
        btVector3 dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(t - f);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            bool rest = false;  // a child that needs Bullet's test: the whole compound gets it
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                btTransform xf = o->getWorldTransform() * compound->getChildTransform(i);
                rest = !one(o, compound->getChildShape(i), xf, i) || rest;
            }
            if (rest) generic(o, shape, o->getWorldTransform());
            return true;
        }
        if (!one(o, shape, o->getWorldTransform(), -1)) generic(o, shape, o->getWorldTransform());
        return true;
    }

    // False when the shape is not a primitive or the ray starts inside it.
    bool one(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf,
             int child) {
        btScalar t = 1;
        btVector3 n;
        RayLocal got = rayPrimitive(shape, xf, from, to, t, n);
        if (got == RayLocal::Inside) return false;
        if (got == RayLocal::Hit && t < result.m_closestHitFraction) {
            result.m_closestHitFraction = t;
            result.m_collisionObject = o;
            result.object = o;
            result.child = child;
            result.normal = n;
        }
        return true;
    }

    void generic(btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf) {
        btCollisionWorld::rayTestSingle(fromXf, toXf, o, shape, xf, result);
    }
};
}  // namespace

SweepHit Physics::Impl::sweep(const btConvexShape& shape, Vec3 from, Vec3 to,
                              const ColliderRec& self) const {
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const Physics* physics;
        const ColliderRec* self;
        btVector3 dir;
        btVector3 normal;
        btVector3 point;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const Proxy* p = proxyOf(o);
            if (!p || p->trigger || o == self->object3d.get()) return false;
            if (p->moverKey != 0 && p->moverKey == self->proxy.moverKey) return false;
            return physics->layersCollide(p->layer, self->proxy.layer);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorld) override {
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
            // A surface the motion leaves (touching at the start, normal along the motion)
            // does not hold it back.
            if (n.dot(dir) >= 0) return m_closestHitFraction;
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
                point = r.m_hitPointLocal;  // world space for convex sweeps
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.physics = &owner;
    cb.self = &self;
    cb.dir = bt(to - from);
    btTransform a(btQuaternion::getIdentity(), bt(from)), b(btQuaternion::getIdentity(), bt(to));
    world.convexSweepTest(&shape, a, b, cb, 0);
    SweepHit h;
    if (cb.m_closestHitFraction < 1) {
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.normal = hv(cb.normal.safeNormalize());
        h.point = hv(cb.point);
    }
    return h;
}

std::optional<Vec3> Physics::Impl::surfaceBelow(Vec3 from, float depth,
                                                const ColliderRec& self) const {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        const Physics* physics;
        const ColliderRec* self;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const Proxy* p = proxyOf(o);
            if (!p || p->trigger || o == self->object3d.get()) return false;
            if (p->moverKey != 0 && p->moverKey == self->proxy.moverKey) return false;
            return physics->layersCollide(p->layer, self->proxy.layer);
        }
    };
    btVector3 a = bt(from), b = bt(from - Vec3::up() * depth);
    Callback cb(a, b);
    cb.physics = &owner;
    cb.self = &self;
    world.rayTest(a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    Vec3 n = hv(cb.m_hitNormalWorld).normalized();
    return n.y < 0 ? -n : n;
}

Vec3 Physics::Impl::penetration(const ColliderRec& self, const btConvexShape& shape, Vec3 at) {
    struct Callback : btCollisionWorld::ContactResultCallback {
        const Physics* physics;
        const ColliderRec* self;
        const btCollisionObject* probe;
        btVector3 push{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const Proxy* p = proxyOf(o);
            if (!p || p->trigger || o == self->object3d.get()) return false;
            if (p->moverKey != 0 && p->moverKey == self->proxy.moverKey) return false;
            return physics->layersCollide(p->layer, self->proxy.layer);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            btScalar d = cp.getDistance();
            if (d >= 0) return 0;
            // The normal on B points from B towards A; flip it when the capsule is B.
            btVector3 n = cp.m_normalWorldOnB;
            if (w0->getCollisionObject() != probe) n = -n;
            btVector3 p = n * -d;
            for (int i = 0; i < 3; ++i)  // the largest push per axis, not the sum of overlaps
                if (std::fabs(p[i]) > std::fabs(push[i])) push[i] = p[i];
            return 0;
        }
    } cb;
    cb.physics = &owner;
    cb.self = &self;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    cb.probe = &probe;
    world.contactTest(&probe, cb);
    return hv(cb.push);
}

// --- the service -------------------------------------------------------------------------------

Physics::Physics(World& w) : Service(w) {
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    collisionMatrix_.fill(kAllLayers);
    impl_ = std::make_unique<Impl>(*this);
}

Physics::~Physics() = default;

void Physics::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayers) layerNames_[layer] = std::move(name);
}

const std::string& Physics::layerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kLayers ? layerNames_[layer] : none;
}

int Physics::nameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

LayerMask Physics::getMask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

void Physics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    if (collide) {
        collisionMatrix_[a] |= 1u << b;
        collisionMatrix_[b] |= 1u << a;
    } else {
        collisionMatrix_[a] &= ~(1u << b);
        collisionMatrix_[b] &= ~(1u << a);
    }
}

bool Physics::layersCollide(int a, int b) const {
    return (collisionMatrix_[a & 31] >> (b & 31)) & 1u;
}

void Physics::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    for (auto& [id, b] : impl_->bodies)
        if (b->proxy.dynamic && b->rb->useGravity()) b->body->setGravity(bt(g));
}

void Physics::syncTransforms() { impl_->sync(); }

void Physics::physicsStep(float dt) {
    const double h = world().time().fixedDeltaTime();
    accumulator_ += dt;
    int n = 0;
    while (accumulator_ + 1e-9 >= h) {
        if (n == maxStepsPerFrame) {  // too far behind: drop the rest rather than spiral
            accumulator_ = 0;
            break;
        }
        accumulator_ -= h;
        impl_->step(static_cast<float>(h));
        ++steps_;
        ++n;
    }
    if (accumulator_ < 0) accumulator_ = 0;
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->sync();
    float len = std::min(maxDistance, kFarRay);
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = wantsTriggers(*this, triggers);
    btVector3 from = bt(origin), to = bt(origin + dir * len);
    PrimitiveRay walk(cb, from, to);
    impl_->world.getBroadphase()->rayTest(from, to, walk);
    if (!cb.object) return std::nullopt;
    ColliderRec* r = impl_->resolve(cb.object, cb.child);
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    Vec3 n = hv(cb.normal).normalized();
    if (dot(n, dir) > 0) n = -n;
    hit.normal = n;
    hit.collider = r->collider;
    hit.rigidbody = r->attached;
    hit.gameObject = r->attached ? &r->attached->gameObject() : r->object;
    return hit;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
    return raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> Physics::raycast(const Camera& camera, Vec2 viewport, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
    return raycast(camera.viewportPointToRay(viewport), maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    impl_->sync();
    const bool trig = wantsTriggers(*this, triggers);
    AabbCollector cands;
    btVector3 c = bt(centre), e(radius, radius, radius);
    impl_->broadphase.aabbTest(c - e, c + e, cands);
    std::vector<ColliderRec*> found;
    for (const btCollisionObject* o : cands.found) {
        const Proxy* p = proxyOf(o);
        if (!queryAccepts(p, mask, trig)) continue;
        if (p->collider) {
            if (impl_->sphereTouches(*p->collider, c, radius)) found.push_back(p->collider);
        } else {
            for (ColliderRec* part : p->body->parts)
                if (impl_->sphereTouches(*part, c, radius)) found.push_back(part);
        }
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (ColliderRec* r : found) out.push_back(r->collider);
    return out;
}

bool Physics::checkSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) {
    return !overlapSphere(centre, radius, mask, triggers).empty();
}

void Physics::staticTriangles(std::vector<float>& v, std::vector<int>& idx, LayerMask mask) {
    impl_->sync();
    auto addTri = [&](const btTransform& t, btVector3 a, btVector3 b, btVector3 c) {
        for (const btVector3& p : {a, b, c}) {
            btVector3 w = t * p;
            idx.push_back(static_cast<int>(v.size() / 3));
            v.insert(v.end(), {w.x(), w.y(), w.z()});
        }
    };
    // A coarse latitude-longitude hull of a sphere or capsule: 8 around, 4 bands.
    auto addRound = [&](const btTransform& t, btScalar radius, btScalar half, int up) {
        constexpr int kAround = 8, kBands = 4;
        auto at = [&](int band, int k) {
            btScalar lat = SIMD_PI * (btScalar(band) / kBands - 0.5f);
            btScalar lon = 2 * SIMD_PI * btScalar(k) / kAround;
            btScalar ring = std::cos(lat) * radius,
                     y = std::sin(lat) * radius + (lat > 0 ? half : -half);
            btVector3 p(ring * std::cos(lon), y, ring * std::sin(lon));
            if (up == 0) p = btVector3(p.y(), p.z(), p.x());
            if (up == 2) p = btVector3(p.z(), p.x(), p.y());
            return p;
        };
        for (int b = 0; b < kBands; ++b)
            for (int k = 0; k < kAround; ++k) {
                addTri(t, at(b, k), at(b + 1, k), at(b + 1, k + 1));
                addTri(t, at(b, k), at(b + 1, k + 1), at(b, k + 1));
            }
    };
    for (auto& [id, r] : impl_->colliders) {
        if (!r->object3d || r->proxy.trigger || r->proxy.mover) continue;
        if (!(mask & (1u << (r->proxy.layer & 31)))) continue;
        const btTransform t = r->object3d->getWorldTransform();
        switch (r->collider->shape()) {
            case Collider::Shape::Box: {
                btVector3 h =
                    static_cast<btBoxShape*>(r->shape.get())->getHalfExtentsWithoutMargin();
                btVector3 p[8];
                for (int i = 0; i < 8; ++i)
                    p[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(),
                                     i & 4 ? h.z() : -h.z());
                static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                                {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
                for (auto& f : faces) {
                    addTri(t, p[f[0]], p[f[1]], p[f[2]]);
                    addTri(t, p[f[0]], p[f[2]], p[f[3]]);
                }
                break;
            }
            case Collider::Shape::Sphere:
                addRound(t, static_cast<btSphereShape*>(r->shape.get())->getRadius(), 0, 1);
                break;
            case Collider::Shape::Capsule: {
                auto* cap = static_cast<btCapsuleShape*>(r->shape.get());
                addRound(t, cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis());
                break;
            }
            case Collider::Shape::Mesh: {
                auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(r->shape.get());
                if (!mesh) break;
                TriangleCollector col;
                col.v = &v;
                col.idx = &idx;
                col.xf = t;
                btVector3 big(1e30f, 1e30f, 1e30f);
                mesh->processAllTriangles(&col, -big, big);
                break;
            }
        }
    }
}

}  // namespace horde
