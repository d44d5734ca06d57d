// Membership on Bullet: colliders and rigid bodies entering, leaving and changing in the world.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

namespace {

// Walks from the object itself up to the root and returns the nearest component of type T that is
// active and enabled, or nullptr. `except` is passed over, so a search can look past a body that
// is on its way out but may still count as enabled.
template <class T>
T* enabledInParents(GameObject& o, const Component* except = nullptr) {
    for (GameObject* p = &o; p; p = p->parent())
        for (T* c : p->getComponents<T>())
            if (c != except && c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace

btTransform Physics::Impl::pose(const GameObject& o) {
    return btTransform(bt(o.rotation()), bt(o.position()));
}

// Where a collider's shape stands for an object at p turned by q. A controller keeps upright: q
// moves its centre but does not turn the shape. With p = (5, 0, 0), a half turn about y and centre
// (1, 0, 0), both branches put the shape at (4, 0, 0); only the second also turns it.
btTransform Physics::Impl::placement(const ColliderRec& r, Vec3 p, Quat q) {
    if (r.controller)
        return btTransform(btQuaternion::getIdentity(), bt(p + q * r.collider->center));
    return btTransform(bt(q), bt(p)) *
           btTransform(btQuaternion::getIdentity(), bt(r.collider->center));
}

// Refills what the pair filter and the queries read about a collider. moverKey names whatever
// carries it: the attached body first, else a controller on the object or above it, else 0 for
// scenery. Colliders that share a non-zero key make no pair with each other.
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

// The key is the body's creation order, the same number its attached colliders carry, so a trigger
// hanging on a body does not meet that body. trigger is false because addCollider lets no trigger
// into a body's parts.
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

// Gives a collider its own Bullet object, for scenery, triggers, meshes, controllers and colliders
// below a body's object. The proxy must be refreshed first, since the flags are taken from it.
void Physics::Impl::insert(ColliderRec& r) {
    refreshProxy(r);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.proxy.mover) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds contact points for such an object, which contacts() needs, but does not
    // push anything apart.
    if (r.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Bullet skips a pair when neither object is active, so nothing here may fall asleep.
    o->setActivationState(DISABLE_DEACTIVATION);
    // Points into the record, so the object has to leave the world before the record is erased.
    o->setUserPointer(&r.proxy);
    r.lastPos = r.object->position();
    r.lastRot = r.object->rotation();
    o->setWorldTransform(placement(r, r.lastPos, r.lastRot));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    r.object3d = std::move(o);
    world.addCollisionObject(r.object3d.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
    rays.put(r.object3d.get());
}

void Physics::Impl::extract(ColliderRec& r) {
    if (r.object3d) {
        // The ray index holds a pointer to the object and must let go of it before it is freed. A
        // collider that is part of a body has no object of its own, and nothing happens here.
        rays.drop(r.object3d.get());
        world.removeCollisionObject(r.object3d.get());
        r.object3d.reset();
    }
}

// Puts a body into the world, or back into it after extract(). The btRigidBody is made once and
// reused, so its pose and, while it is dynamic, its velocity survive a change of shape or
// settings.
void Physics::Impl::insert(BodyRec& b) {
    refreshProxy(b);
    RigidBody& rb = *b.rb;
    const bool moving = b.proxy.dynamic;
    // Without solid parts the small placeholder sphere serves as the shape, so that a dynamic body
    // still gets a usable inertia.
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
    // Mass 0 makes Bullet mark a body static, but one moved by the game has to be kinematic; a
    // body that turns dynamic again must lose the old flag. Hence both are cleared and one is set
    // anew.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    // Without this flag addRigidBody would overwrite the body's own gravity, set next, with the
    // world's. Bullet turns that acceleration into a force by the mass, so the mass has to be set
    // before it.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(rb.useGravity() && moving ? bt(owner.gravity_) : btVector3(0, 0, 0));
    b.body->setDamping(0, 0);  // drag is applied by step() the way the game expects
    b.body->setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    // setMassProps changes only the local inertia; the world-space one is derived from it here.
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
    rays.put(b.body.get());
}

void Physics::Impl::extract(BodyRec& b) {
    if (b.inWorld) {
        rays.drop(b.body.get());
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

// Builds the compound anew from the parts. Child i must be parts[i], because resolve() and
// shapeTransform() go from one to the other by index; sorting by id also makes the order
// independent of when parts were added. The body's origin, Bullet's centre of mass, stays at the
// object's position wherever the parts' centres lie.
void Physics::Impl::rebuildBody(BodyRec& b) {
    // Comes first because the body in the world still uses the compound that is replaced below.
    extract(b);
    std::sort(b.parts.begin(), b.parts.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    for (ColliderRec* p : b.parts)
        b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(p->collider->center)),
                                  p->shape.get());
    insert(b);
}

// Enters a collider once; a second call returns at the handle check. It looks up the body that
// carries it, then either joins that body's compound or gets its own object.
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
    link(r);
    BodyRec* owner = nullptr;
    // Only a solid, non-mesh collider on the body's own object becomes part of its shape. If the
    // body is enabled but not yet entered, its handle is null and the collider goes in alone;
    // addBody() sorts that out through reattachBelow().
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
    // Forgetting the touches means that a pair still in contact after the collider is added again
    // is reported as new.
    dropTouches(r->id);
    // The compound points at this collider's shape, so it is rebuilt without it before the record
    // that owns the shape is erased.
    if (BodyRec* b = r->body) {
        std::erase(b->parts, r);
        r->body = nullptr;
        rebuildBody(*b);
    }
    extract(*r);
    PhysicsAccess::handle(c) = nullptr;
    unlink(*r);
    colliders.erase(r->id);
}

// Takes the colliders that are in the world out and in again, so that addCollider() decides afresh
// which body carries them.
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
    // The handle has to be set before reattachBelow(), since addCollider() finds the body through
    // it.
    PhysicsAccess::handle(rb) = &b;
    bodies[b.id] = std::move(rec);
    link(b);
    ++owner.bodyChanges_;
    insert(b);
    reattachBelow(*b.object);  // its colliders become its shape or move with it
}

void Physics::Impl::removeBody(RigidBody& rb) {
    auto* b = static_cast<BodyRec*>(PhysicsAccess::handle(rb));
    if (!b) return;
    // Kept on the component, so that insert() can give it back if the body enters again as a
    // dynamic one.
    PhysicsAccess::lastVelocity(rb) = hv(b->body->getLinearVelocity());
    // A copy, because removeCollider() erases from b->parts.
    std::vector<ColliderRec*> parts = b->parts;
    for (ColliderRec* p : parts) removeCollider(*p->collider);
    extract(*b);
    PhysicsAccess::handle(rb) = nullptr;
    GameObject& o = *b->object;
    unlink(*b);
    bodies.erase(b->id);
    ++owner.bodyChanges_;
    // Its colliders, and those below that moved with it, stay as scenery.
    leaving = &rb;
    std::vector<Collider*> list = o.getComponentsInChildren<Collider>(true);
    for (Collider* c : list) {
        if (c->inWorld()) removeCollider(*c);
        // The body's own parts were taken out above, so being in the world cannot decide here what
        // comes back, as it does in reattachBelow().
        if (c->isActiveAndEnabled()) addCollider(*c);
    }
    leaving = nullptr;
}

// Leaving and entering makes Bullet pair the body again under its new proxy. A switch between
// dynamic and kinematic also forgets its parts' touches, so contacts that last through it are
// reported anew.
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

}  // namespace horde
