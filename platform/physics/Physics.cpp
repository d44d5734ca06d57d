// The physics service on Bullet: the Bullet world, the layers, gravity and the fixed steps.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

namespace {
// Keeps Bullet's world and the game's objects in agreement and simulates in fixed steps. Frame
// time gathers in an accumulator; each full step carries moved objects' poses and layers into
// Bullet, applies drag and queued forces, simulates, writes dynamic bodies' poses back and then
// runs the contact pass. An object with a collider or body has one link to its records, and
// per-object counts let the sync skip branches that have none. Each record remembers the last pose
// exchanged, so unchanged ones are passed over.
constexpr btScalar kBroadphasePrediction = 0.5f;
}  // namespace

// --- the Bullet world --------------------------------------------------------------------------

Physics::Impl::Impl(Physics& o) : owner(o) {
    filter.physics = &o;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt(o.gravity_));
    // Same answers on every run: no solver randomisation, no warm-starting across reordering.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // A moved object's broadphase box is stretched ahead along its motion by this share of its
    // size, so that a zombie walking a few centimetres a frame re-enters the tree (and is
    // paired again) every few frames rather than every frame. Queries test the exact shapes.
    broadphase.m_prediction = kBroadphasePrediction;
}

// Bullet's world holds bare pointers, so everything is taken out of it before the records and
// their Bullet objects go.
Physics::Impl::~Impl() {
    for (auto& [id, b] : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& [id, c] : colliders)
        if (c->object3d) world.removeCollisionObject(c->object3d.get());
}

// --- stepping ----------------------------------------------------------------------------------

void Physics::Impl::link(ColliderRec& r) {
    ObjectLink& l = links[r.object];
    l.colliders.push_back(&r);
    // The object keeps a bare pointer to this map entry, so entries must stay at the same address
    // while others are added or erased.
    PhysicsAccess::link(*r.object) = &l;
    PhysicsAccess::countBelow(*r.object, 1);
}

void Physics::Impl::unlink(ColliderRec& r) {
    auto it = links.find(r.object);
    if (it == links.end()) return;
    std::erase(it->second.colliders, &r);
    PhysicsAccess::countBelow(*r.object, -1);
    // The entry is shared by the object's colliders and its body, so it goes only with the last of
    // them. The object's pointer is cleared first, or sync() would follow it into freed memory.
    if (it->second.colliders.empty() && !it->second.body) {
        PhysicsAccess::link(*r.object) = nullptr;
        links.erase(it);
    }
}

void Physics::Impl::link(BodyRec& b) {
    ObjectLink& l = links[b.object];
    l.body = &b;
    PhysicsAccess::link(*b.object) = &l;
    PhysicsAccess::countBelow(*b.object, 1);
}

void Physics::Impl::unlink(BodyRec& b) {
    auto it = links.find(b.object);
    if (it == links.end()) return;
    it->second.body = nullptr;
    PhysicsAccess::countBelow(*b.object, -1);
    if (it->second.colliders.empty()) {
        PhysicsAccess::link(*b.object) = nullptr;
        links.erase(it);
    }
}

void Physics::Impl::refresh(ColliderRec& r) {
    if (r.object->layer != r.proxy.layer) {
        if (r.body) {
            r.proxy.layer = r.object->layer;  // the body re-enters with its own layer
        } else {
            // Contacts made under the old layer may no longer be allowed, so they are dropped
            // before the record re-enters under the new one.
            dropTouches(r.id);
            extract(r);
            insert(r);  // at the object's pose
            return;
        }
    }
    if (!r.object3d) return;
    Vec3 p = r.object->position();
    Quat q = r.object->rotation();
    if (p == r.lastPos && q == r.lastRot) return;
    r.lastPos = p;
    r.lastRot = q;
    r.object3d->setWorldTransform(placement(r, p, q));
    world.updateSingleAabb(r.object3d.get());
    rays.put(r.object3d.get());
}

void Physics::Impl::refresh(BodyRec& b) {
    if (b.object->layer != b.proxy.layer) {
        for (ColliderRec* p : b.parts) {
            dropTouches(p->id);
            p->proxy.layer = b.object->layer;
        }
        extract(b);
        insert(b);
    }
    Vec3 p = b.object->position();
    Quat q = b.object->rotation();
    // Poses stored by writeBack() compare equal here, so a body that only the simulation moved is
    // not set again.
    if (p == b.lastPos && q == b.lastRot) return;
    b.lastPos = p;
    b.lastRot = q;
    b.body->setWorldTransform(btTransform(bt(q), bt(p)));
    // Bullet keeps a separate pose for interpolation, which would otherwise still be the one from
    // before the jump.
    if (b.proxy.dynamic) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    world.updateSingleAabb(b.body.get());
    if (b.inWorld) rays.put(b.body.get());
}

void Physics::Impl::sync() {
    owner.world().takeMovedObjects(moved);
    for (GameObject* root : moved) {
        // A moved object carries its whole subtree along, so descendants are visited too, with a
        // reused explicit stack instead of recursion.
        walk.assign(1, root);
        while (!walk.empty()) {
            GameObject* o = walk.back();
            walk.pop_back();
            uint32_t own = 0;
            if (auto* l = static_cast<ObjectLink*>(PhysicsAccess::link(*o))) {
                for (ColliderRec* r : l->colliders) refresh(*r);
                if (l->body) refresh(*l->body);
                // The count from below() includes the object's own records: with one collider and
                // one body, own is 2, and a count of 3 means one more record further down.
                own = static_cast<uint32_t>(l->colliders.size()) + (l->body ? 1 : 0);
            }
            // Only into the children when one of them carries records.
            if (PhysicsAccess::below(*o) > own)
                walk.insert(walk.end(), o->children().begin(), o->children().end());
        }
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
            // The share of speed kept this step: drag 2 with h 0.02 keeps 0.96. The clamp makes
            // very high drag stop the body rather than reverse it.
            float keep = std::max(0.0f, 1.0f - rb.drag() * h);
            float keepTurn = std::max(0.0f, 1.0f - rb.angularDrag() * h);
            // The impulse is added after drag, so it acts in full: 10 N·s on a 2 kg body adds 5
            // m/s.
            body.setLinearVelocity(body.getLinearVelocity() * keep + bt(j) * body.getInvMass());
            body.setAngularVelocity(body.getAngularVelocity() * keepTurn);
            body.applyCentralForce(bt(f));
        }
        // Taken after drag and impulses but before the solver changes the velocity in response to
        // contacts.
        b->preStepVelocity = hv(b->body->getLinearVelocity());
        // Cleared for non-dynamic bodies too, so that requests do not pile up and act at once if
        // the body later becomes dynamic.
        f = {};
        j = {};
    }
    // With zero substeps Bullet advances by exactly h and keeps no time of its own; physicsStep()
    // does the accumulating.
    world.stepSimulation(h, 0, h);
    writeBack();
    rays.ready();  // here rather than in a shot's ray, when the spill list has grown long
    contacts();
}

void Physics::Impl::writeBack() {
    for (auto& [id, b] : bodies) {
        if (!b->proxy.dynamic) continue;
        const btTransform& t = b->body->getWorldTransform();
        b->object->setPositionAndRotation(hv(t.getOrigin()), hq(t.getRotation()).normalized());
        // Read back from the object rather than from Bullet, since refresh() compares with the
        // object's value and a rounding difference would look like a move.
        b->lastPos = b->object->position();
        b->lastRot = b->object->rotation();
        if (b->inWorld) rays.put(b->body.get());
    }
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
    // Layers without a name, such as 3 at first, would otherwise match an empty one.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

LayerMask Physics::getMask(std::initializer_list<std::string_view> names) const {
    // Unknown names add no bit; "Water" and "UI" under their initial numbers 4 and 5 give 16 + 32
    // = 48.
    LayerMask m = 0;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

void Physics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    if (collide) {
        // Both rows are written so that layersCollide() answers the same whichever layer comes
        // first.
        collisionMatrix_[a] |= 1u << b;
        collisionMatrix_[b] |= 1u << a;
    } else {
        collisionMatrix_[a] &= ~(1u << b);
        collisionMatrix_[b] &= ~(1u << a);
    }
}

bool Physics::layersCollide(int a, int b) const {
    // Out-of-range layers wrap instead of reading past the table: 33 is read as 1.
    return (collisionMatrix_[a & 31] >> (b & 31)) & 1u;
}

void Physics::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    // Bullet's world call passes over sleeping bodies, so the new value is also set on each
    // dynamic body that uses gravity.
    for (auto& [id, b] : impl_->bodies)
        if (b->proxy.dynamic && b->rb->useGravity()) b->body->setGravity(bt(g));
}

uint64_t Physics::rayGridBuilds() const { return impl_->rays.builds(); }

void Physics::syncTransforms() {
    impl_->sync();
    impl_->rays.ready();
}

void Physics::physicsStep(float dt) {
    const double h = world().time().fixedDeltaTime();
    accumulator_ += dt;
    int n = 0;
    // With h 0.02, a dt of 0.05 runs two steps and carries 0.01 over. The small tolerance keeps
    // rounding from delaying a step that is due.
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
    // A step taken within the tolerance can leave a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
}

}  // namespace horde
