// Contacts on Bullet: which pairs meet, and the enter calls after each step in creation order.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

namespace {

// Contact points closer than this count as touching, m. Bullet keeps points up to its
// breaking threshold (2 cm) apart; only real contact is reported.
constexpr btScalar kTouch = 1e-3f;
// A pair already touching stays so until its points are this far apart, m (no flicker while a
// body rests on the ground).
constexpr btScalar kRelease = 0.015f;

}  // namespace

// Decides whether two objects whose boxes overlap become a pair. A dynamic side is enough;
// otherwise one side must be a trigger and one a mover. So a controller meets a static trigger but
// makes no pair with a solid floor, which it finds by its sweeps instead.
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

// Erasing keeps the rest in order, which the binary search in contacts() relies on.
void Physics::Impl::dropTouches(uint64_t id) {
    std::erase_if(touching, [id](const Touch& t) { return t.lo == id || t.hi == id; });
}

// The collider behind a Bullet object; for a body, the part with the child's index. An index
// outside the parts, such as the -1 of a ray hit without shape information, falls back to the
// oldest part: with two parts, 1 gives the second, -1 and 5 the first. Null for a body without
// solid parts.
ColliderRec* Physics::Impl::resolve(const btCollisionObject* o, int childIndex) const {
    const Proxy* p = proxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    const BodyRec* b = p->body;
    if (b->parts.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->parts.size())) childIndex = 0;
    return b->parts[childIndex];
}

// Reduces Bullet's contact points to one per pair of colliders, compares the pairs with those
// touching after the last step, and delivers an enter call to both sides of each new one.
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
            // The smaller id goes first, so a pair has one key whichever way round Bullet holds
            // it. With a = 7 and b = 3 the key is {3, 7}, and the normal, which points from 3 to
            // 7, is turned to point towards 3.
            if (a->id < b->id)
                now.push_back({{a->id, b->id}, hv(pt.getPositionWorldOnB()), nB, touch});
            else
                now.push_back({{b->id, a->id}, hv(pt.getPositionWorldOnB()), -nB, touch});
        }
    }
    // Per pair, a touching point first.
    std::stable_sort(now.begin(), now.end(), [](const Found& x, const Found& y) {
        // unique() below keeps the first entry of a pair, so gaps of 0.012 and 0.0005 m count as
        // touching.
        return x.key == y.key ? x.touch > y.touch : x.key < y.key;
    });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Found& x, const Found& y) { return x.key == y.key; }),
              now.end());
    struct Event {
        // Held as Ref because the calls for an earlier event may destroy these colliders.
        Ref<Collider> lo, hi;
        uint64_t orderA, orderB;
        Vec3 point, normalOnLo;
    };
    std::vector<Event> events;
    std::vector<Touch> keys;
    keys.reserve(now.size());
    for (const Found& f : now) {
        bool was = std::binary_search(touching.begin(), touching.end(), f.key);
        // A new pair needs real contact, a known one only has to stay within kRelease. Gaps of
        // 0.010, 0.0008, 0.010, 0.016 and 0.0008 m in successive steps give: nothing, enter, still
        // touching, released, enter again.
        if (!f.touch && !was) continue;
        // `now` is sorted by key, so the list is too, as the next step's search requires.
        keys.push_back(f.key);
        if (was) continue;
        ColliderRec* lo = colliders.at(f.key.lo).get();
        ColliderRec* hi = colliders.at(f.key.hi).get();
        uint64_t oa = lo->object->creationOrder(), ob = hi->object->creationOrder();
        events.push_back({Ref<Collider>(lo->collider), Ref<Collider>(hi->collider),
                          std::min(oa, ob), std::max(oa, ob), f.point, f.normalOnLo});
    }
    // Stored before any game code runs: a call that removes a collider drops its touches from this
    // list, and storing it later would bring them back.
    touching = std::move(keys);
    if (events.empty()) return;
    // Equal orders, as with several colliders on the same two objects, stay in the order of
    // collider ids.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    });
    // The velocity before the step, since the solver has already changed the present one through
    // this very contact. A collider without a body in the world counts as standing still.
    auto velocityOf = [](Collider& c) {
        RigidBody* b = c.attachedRigidbody();
        auto* rec = b ? static_cast<BodyRec*>(PhysicsAccess::handle(*b)) : nullptr;
        return rec ? rec->preStepVelocity : Vec3{};
    };
    // Tells the components of self's object, then those of its body's object if that is another
    // one, about `other`. For a trigger `col` stays empty, as only the collider is passed on.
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
            // The calls may add or remove components, so the loop runs over a copy of the list.
            std::vector<Ref<Component>> comps;
            for (auto& c : o->components()) comps.emplace_back(c.get());
            for (auto& rc : comps) {
                Component* c = rc.get();
                // Checked before each call, because the one before may have taken either collider
                // out of the world or destroyed the object.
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
        // normalOnLo points towards lo, and each side must get the normal that points at itself:
        // it is flipped when hi hears first, and once more for the second side.
        Vec3 nFirst = loFirst ? e.normalOnLo : -e.normalOnLo;
        deliver(first, second, e.point, nFirst);
        // The first side's calls may have ended the contact, in which case the second hears
        // nothing.
        if (first.inWorld() && second.inWorld() && !second.gameObject().destroyed())
            deliver(second, first, e.point, -nFirst);
    }
}

}  // namespace horde
