// The world's frame loop, object lifetime, creation calls, routines and scene loading.
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/StateHasher.h"
#include "platform/store/Store.h"

namespace horde {

namespace {
// Waits are compared with a little slack so that a 1 s wait at a fixed 1/60 s frame ends on
// frame 60, not 61, whatever the rounding of the summed frame times.
constexpr double kWaitSlack = 1e-7;

// The services as they are now. A hook called inside a service loop may create a service (its
// first use), which inserts into the list; loops run over this copy, and a new service takes
// part from the next loop on.
std::vector<Service*> snapshot(const std::vector<std::unique_ptr<Service>>& services) {
    std::vector<Service*> out;
    out.reserve(services.size());
    for (auto& s : services) out.push_back(s.get());
    return out;
}
}  // namespace

// Collects the objects created while it lives and delivers their creation calls at its end.
class World::BuildBatch {
public:
    // Batches nest. An instantiate() inside a scene build raises the depth from 1 to 2, and only
    // the batch that brings it back to 0 delivers, so the inner template's objects wait for the
    // whole scene.
    explicit BuildBatch(World& w) : w_(w) { ++w_.batchDepth_; }
    ~BuildBatch() {
        // The depth drops before any hook runs, so an object made by a plain createObject() in
        // awake() is outside any batch and its components get their calls as they are added.
        if (--w_.batchDepth_ > 0) return;
        auto deliver = [this](const Ref<GameObject>& r) {
            if (GameObject* o = r.get()) {
                // Cleared just before this object's turn: components its hooks add from here on
                // are called at once by componentAttached(), while objects later in the batch
                // still hold theirs back.
                o->pendingAwake_ = false;
                w_.deliverCreation(*o);
            }
        };
        if (w_.batchObjects_.size() == 1) {  // a one-object template (a shot's effect)
            Ref<GameObject> only(w_.batchObjects_.front());
            w_.batchObjects_.clear();  // keeps its room for the next batch
            deliver(only);
            return;
        }
        std::vector<GameObject*> objs;
        // Taken out of the member first, because a hook may instantiate a template, whose own
        // batch fills and empties batchObjects_ while this loop is under way.
        objs.swap(w_.batchObjects_);
        std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs) deliver(r);
    }
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

private:
    World& w_;
};

World::World(const SceneRegistry& scenes, Store& store, WorldOptions options)
    : scenes_(scenes),
      store_(store),
      options_(options),
      settings_(options.settings ? options.settings : std::make_shared<const Settings>()),
      random_(options.seed),
      referenceMisses_(options.strictReferences, options.onReferenceMiss) {}

World::~World() {
    // Roots only, since destroyNow() takes the whole tree. Walked by index because an onDestroy()
    // may create objects, which grows the vector; entries already destroyed are null.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* o = objects_[i].get(); o && !o->destroyed_ && !o->parent_) destroyNow(*o);
    // Forces the pass even if nothing was destroyed. Every routine of a destroyed owner is invalid
    // by now, so compact() frees the routine frames while the objects their locals may refer to
    // still exist.
    needsCompact_ = true;
    compact();
    routines_.clear();
    typeLists_.clear();
    listsOfClass_.clear();
    graveyard_.clear();
    objects_.clear();
    serviceIndex_.clear();
    // Last created first: a service may use an earlier one while it shuts down.
    while (!services_.empty()) services_.pop_back();
}

// upper_bound puts a new service behind those of the same phase, so equal phases run in the order
// they were added: phases 1, 2, 2 and a new 2 give 1, 2, 2, new.
void World::addService(const void* key, std::unique_ptr<Service> s) {
    Service* raw = s.get();
    int ph = raw->phase();
    auto pos =
        std::upper_bound(services_.begin(), services_.end(), ph,
                         [](int p, const std::unique_ptr<Service>& x) { return p < x->phase(); });
    services_.insert(pos, std::move(s));
    serviceIndex_.emplace_back(key, raw);
}

bool World::guard(const char* what, const std::function<void()>& f) {
    return guarded(*this, nullptr, what, f);
}

// --- objects ---------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name), nextOrder_++);
    GameObject& o = *obj;
    // The slot is the object's index in objects_; destroyNow() uses it to take the object out
    // without a search, and compact() renumbers it.
    o.slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (batchDepth_ > 0) {
        // While this is set, componentAttached() records new components without calling them, and
        // activeChanged() leaves activation to the batch.
        o.pendingAwake_ = true;
        batchObjects_.push_back(&o);
    }
    if (parent) o.setParent(parent, false);
    return o;
}

GameObject& World::instantiate(const Template& t, Vec3 position, Quat rotation,
                               GameObject* parent) {
    if (!t)
        throw MissingReference(MissingReference::Cause::EmptyTemplate, t.field(), typeid(Template),
                               &t);
    // Opened before the recipe runs and closed on return, after the root has its parent and place,
    // so awake() already sees the final position. Inside another batch the calls wait for that
    // one.
    BuildBatch batch(*this);
    GameObject& root = t.recipe()(*this);
    if (parent) root.setParent(parent, false);
    root.setPositionAndRotation(position, rotation);
    return root;
}

void World::destroy(GameObject& obj, float delaySeconds) {
    if (obj.destroyed_) return;
    // Due by the scaled game clock: asked at 10 s with a delay of 2, it is due at 12 s, and a time
    // scale of 0 holds it back. A negative delay counts as 0. Repeated requests are harmless, as
    // endOfFrame() skips an object already destroyed.
    pendingDestroy_.push_back({Ref<GameObject>(obj), time_.time() + std::max(0.0f, delaySeconds)});
}

void World::destroy(Component& c) {
    if (!c.destroyed_) pendingComponentDestroy_.emplace_back(c);
}

// Set on the root because buildScene() looks at this flag only on objects without a parent.
void World::dontDestroyOnLoad(GameObject& obj) { obj.root().keepAcrossLoads_ = true; }

GameObject* World::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o && !o->destroyed_) out.push_back(o.get());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += (o && !o->destroyed_);
    return n;
}

// --- the index by type ------------------------------------------------------------------------

namespace {
// Walk order: objects in creation order, then each object's components in the order added.
bool walksBefore(const Component* a, const Component* b) {
    // Objects and components draw their numbers from one counter. A component numbered 9 on object
    // 5 still walks before component 8 on object 7, since the object's number decides first.
    uint64_t oa = a->gameObject().creationOrder(), ob = b->gameObject().creationOrder();
    return oa != ob ? oa < ob : a->creationOrder() < b->creationOrder();
}
}  // namespace

// Checked at query time because the lists hold components marked for removal until compaction, and
// are not touched when an object is switched on or off.
bool World::found(const Component& c) {
    return !c.destroyed_ && c.alive() && !c.object_->destroyed_ && c.object_->activeInHierarchy_;
}

// The reference is to the live list, so a caller must finish reading it before anything can attach
// a component. `matches` is used only when the list is first made.
const std::vector<Component*>& World::indexed(std::type_index type,
                                              bool (*matches)(const Component&)) const {
    auto it = typeLists_.find(type);
    if (it != typeLists_.end()) return it->second.members;
    // First query of this class: one walk over the components alive now.
    TypeList& list = typeLists_[type];
    list.matches = matches;
    for (Component* c : components_)
        if (c && !c->destroyed_ && matches(*c)) list.members.push_back(c);
    // components_ is in the order of attachment, which differs from walk order once an older
    // object gains a component after a newer one was made.
    std::sort(list.members.begin(), list.members.end(), walksBefore);
    listsOfClass_.clear();  // each class's memberships are worked out again with the new list
    return list.members;
}

// The result is kept even when it is empty, so a class in no list costs one lookup per new
// component. The TypeList pointers hold because the map does not move its nodes when it grows.
const std::vector<World::TypeList*>& World::listsFor(const Component& c) const {
    auto [it, added] = listsOfClass_.try_emplace(&typeid(c));
    if (added)
        for (auto& [type, list] : typeLists_)
            if (list.matches(c)) it->second.push_back(&list);
    return it->second;
}

// With no query made so far there is nothing to maintain, as the first query walks components_
// itself. A late component on object 3, when the last member belongs to object 8, is inserted
// after object 3's other members.
void World::indexComponent(Component& c) {
    if (typeLists_.empty()) return;
    for (TypeList* list : listsFor(c)) {
        auto& m = list->members;
        // Almost always the newest object's newest component: it goes at the end.
        if (m.empty() || walksBefore(m.back(), &c))
            m.push_back(&c);
        else
            m.insert(std::upper_bound(m.begin(), m.end(), &c, walksBefore), &c);
    }
}

// --- creation calls ---------------------------------------------------------------------------

void World::componentAttached(GameObject& o, Component& c) {
    c.order_ = nextOrder_++;
    if (o.destroyed_) {
        // Added to an object on its way out (by an onDestroy(), say): it goes with the object,
        // unseen and with no calls of its own.
        c.destroyed_ = true;
        // Marked dead at once so that references to it read as gone. It gets no slot in
        // components_, which is why destroyNow() compares the pointer before clearing one.
        c.markDead();
        return;
    }
    c.slot_ = components_.size();
    components_.push_back(&c);
    updaters_.push_back(&c);
    // Indexed before awake(), so a type query made from that hook already finds this component if
    // its object is active.
    indexComponent(c);
    // The calls come later from deliverCreation(): at the end of the batch, or when the object
    // first becomes active.
    if (o.pendingAwake_ || !o.activeInHierarchy_) return;
    callAwake(c);
    // awake() may have disabled the component or switched off its object, so the state is read
    // again before onEnable().
    if (c.enabled_ && !c.destroyed_ && o.activeInHierarchy_) callEnable(c);
}

// Serves both the end of a batch and every later activation. awoken_ keeps awake() to one call in
// a component's life, while onEnable() comes again: created active, switched off and on gives one
// awake() and two onEnable().
void World::deliverCreation(GameObject& o) {
    if (o.destroyed_ || !o.activeInHierarchy_) return;
    auto deliver = [&](const Ref<Component>& r) {
        Component* c = r.get();
        // An earlier component's hook may switch the object off; the remaining ones are then left
        // alone and get their calls at the next activation.
        if (!c || c->destroyed_ || !o.activeInHierarchy_) return;
        if (!c->awoken_) callAwake(*c);
        if (c->enabled_ && !c->destroyed_ && o.activeInHierarchy_) callEnable(*c);
    };
    if (o.components_.size() == 1) {  // held apart from the list: a hook may add to it
        deliver(Ref<Component>(o.components_.front().get()));
        return;
    }
    // Copy: a hook may add components to its own object.
    std::vector<Ref<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& r : comps) deliver(r);
}

void World::activeChanged(GameObject& o, bool nowActive) {
    if (o.destroyed_) return;
    if (nowActive) {
        if (o.pendingAwake_) return;  // the build batch delivers
        deliverCreation(o);
        return;
    }
    // Routines end for good here, before onDisable() runs; switching the object on again does not
    // bring them back.
    endRoutinesOf(o);
    std::vector<Ref<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get()) callDisable(*c);
}

// The flag and the start queue are set before the hook, so an awake() that switches its object off
// and on is not called twice, and one that throws still counts as awoken.
void World::callAwake(Component& c) {
    c.awoken_ = true;
    pendingStart_.push_back(&c);
    guarded(*this, &c, "awake", [&] { c.awake(); });
}

// enableDelivered_ pairs the two hooks: onDisable() comes only after an onEnable(), and neither
// comes twice in a row. It changes before the hook runs, so a hook that toggles its own component
// sees the new state.
void World::callEnable(Component& c) {
    if (c.enableDelivered_) return;
    c.enableDelivered_ = true;
    guarded(*this, &c, "onEnable", [&] { c.onEnable(); });
}

void World::callDisable(Component& c) {
    if (!c.enableDelivered_) return;
    c.enableDelivered_ = false;
    guarded(*this, &c, "onDisable", [&] { c.onDisable(); });
}

// --- routines ---------------------------------------------------------------------------------

void World::startRoutine(Component& c, Routine r, std::string name) {
    // release() hands the coroutine frame to this function, which must either destroy it or store
    // it in an entry. A routine refused because its owner is destroyed or inactive never runs a
    // line.
    Routine::Handle h = r.release();
    if (!h) return;
    if (c.destroyed_ || !c.object_->activeInHierarchy_) {
        h.destroy();
        return;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->seq = nextRoutineSeq_++;
    e->handle = h;
    e->owner = &c;
    // The shared anchor outlives the component, so valid() can ask whether the owner is alive
    // before it touches the owner pointer.
    e->ownerAnchor = c.anchor();
    // Raising the component's counter ends all its earlier routines at once: an entry begun at
    // epoch 3 is invalid when the counter reads 4, while one started afterwards records 4 and
    // runs.
    e->epoch = c.routineEpoch_;
    e->name = std::move(name);
    // Refers to the heap entry, not to the vector's element, since the routine may start others
    // and make routines_ reallocate.
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    // The first stretch runs here, within the call that started the routine, up to its first wait.
    resume(ref);
}

void World::resume(RoutineEntry& e) {
    auto& p = e.handle.promise();
    // Cleared so that the previous wait does not linger; a suspension that sets no kind is treated
    // as a wait for the next frame.
    p.kind = Routine::WaitKind::None;
    e.running = true;
    e.handle.resume();
    e.running = false;
    // The exception was parked in the promise. It is thrown again inside guarded() so that it is
    // reported like a hook's, with the owner named only if it is still alive.
    if (p.error) {
        std::exception_ptr err = std::exchange(p.error, nullptr);
        guarded(*this, e.ownerAnchor->alive ? e.owner : nullptr, "routine",
                [&] { std::rethrow_exception(err); });
        finishRoutine(e);
        return;
    }
    // A routine that stopped itself or switched off its own object could not be destroyed while
    // running; it has suspended now, so it is finished here.
    if (e.handle.done() || !e.valid()) {
        finishRoutine(e);
        return;
    }
    e.suspendedFrame = time_.frameCount();
    // Counted from the clock at the moment of suspension: a wait of 0.5 s begun at 2.0 s ends at
    // 2.5 s.
    if (p.kind == Routine::WaitKind::Seconds) e.resumeAt = time_.time() + p.seconds;
}

void World::finishRoutine(RoutineEntry& e) {
    if (e.running) {  // stopped from inside itself: destroyed once it suspends
        e.dead = true;
        return;
    }
    if (e.handle) {
        // The handle is emptied before the frame is destroyed, so a destructor of one of its
        // locals that stops routines does not reach the same frame again. The entry itself stays
        // until compact(), which keeps runRoutines()'s indices valid.
        Routine::Handle h = std::exchange(e.handle, {});
        h.destroy();
    }
    e.dead = true;
    needsCompact_ = true;
}

void World::stopRoutines(Component& c, std::string_view name, bool all) {
    for (auto& e : routines_)
        if (e->handle && !e->dead && e->owner == &c && e->ownerAnchor->alive &&
            (all || e->name == name))
            finishRoutine(*e);
}

int World::countRoutines(const Component& c, std::string_view name) const {
    int n = 0;
    for (auto& e : routines_)
        if (e->valid() && e->owner == &c && (name.empty() || e->name == name)) ++n;
    return n;
}

void World::endRoutinesOf(GameObject& o) {
    // Only the counters change here, so a routine may switch off its own object while it runs. The
    // frames are destroyed later, by resume(), runRoutines() or compact().
    for (auto& c : o.components_) ++c->routineEpoch_;
    needsCompact_ = true;
}

void World::runRoutines() {
    const uint64_t frame = time_.frameCount();
    const double now = time_.time();
    const size_t n = routines_.size();  // routines started during this step wait for next frame
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.valid()) {
            if (e.handle && !e.running) finishRoutine(e);
            continue;
        }
        // A routine started or resumed in this frame waits for the next one: started by an
        // update() in frame 7, it is in the list by now but goes on in frame 8.
        if (e.suspendedFrame >= frame) continue;
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.kind) {
            case Routine::WaitKind::Frame:
            case Routine::WaitKind::None:
                ready = true;
                break;
            case Routine::WaitKind::Seconds:
                ready = now + kWaitSlack >= e.resumeAt;
                break;
            case Routine::WaitKind::Until:
                // An empty condition counts as met. One that throws ends the routine, as it could
                // not be relied on to come true later.
                if (!guarded(*this, e.owner, "routine wait",
                             [&] { ready = !p.until || p.until(); })) {
                    finishRoutine(e);
                    continue;
                }
                break;
        }
        if (ready) resume(e);
    }
}

// --- frame ------------------------------------------------------------------------------------

void World::step() { step(options_.fixedFrameTime); }

void World::runFor(double seconds) {
    const double target = time_.time() + seconds;
    // While game time stands (the game's pause), the frames the wait takes at full speed.
    const double frame = options_.fixedFrameTime > 0 ? options_.fixedFrameTime : 1.0 / 60;
    // Used only while the clock stands: 0.25 s at 0.1 s a frame gives ceil(2.5) = 3 frames. A
    // slowed clock may take more; at scale 0.5 and 1/60 s, one second takes 120 frames.
    const long frames = long(std::ceil(std::max(0.0, seconds) / frame));
    for (long n = 0; time_.time() + kWaitSlack < target; ++n) {
        if (time_.timeScale() <= 0 && n >= frames) break;
        step();
    }
}

void World::step(double frameSeconds) {
    // While this is set, openScene() leaves a request instead of replacing the objects whose hooks
    // are running.
    inFrame_ = true;
    if (watcher_) watcher_->frameStarting(*this, frameSeconds);
    // The clock moves before any hook of the frame, so input, updates and routines all read the
    // same time. A negative frame time counts as 0.
    time_.advance(std::max(0.0, frameSeconds));
    for (Service* s : snapshot(services_))
        guarded(*this, nullptr, "input", [&] { s->deliverInput(); });
    // Starts come before updates, and runUpdates() skips what has not started, so no update()
    // precedes its component's start().
    runStarts();
    for (Service* s : snapshot(services_))
        guarded(*this, nullptr, "physics", [&] { s->physicsStep(time_.deltaTime()); });
    runUpdates();
    runRoutines();
    for (Service* s : snapshot(services_))
        guarded(*this, nullptr, "advance", [&] { s->advance(time_.deltaTime()); });
    endOfFrame();
    inFrame_ = false;
    // Saved values that met a locked or full file are tried again every second or so.
    store_.retryPending();
}

void World::runStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    // Swapped out because a start() may create objects, whose awake() adds to pendingStart_ during
    // the loop.
    batch.swap(pendingStart_);
    // Components are queued in the order they awoke. One numbered 4 whose object was activated
    // late may stand behind number 9; sorting puts start() back into creation order.
    std::stable_sort(batch.begin(), batch.end(),
                     [](Component* a, Component* b) { return a->order_ < b->order_; });
    std::vector<Component*> waiting;
    for (Component* c : batch) {
        if (c->destroyed_ || c->started_) continue;
        if (c->enabled_ && c->object_->activeInHierarchy_) {
            // Set before the call, so a start() that throws is not run again next frame.
            c->started_ = true;
            guarded(*this, c, "start", [&] { c->start(); });
        } else {
            // A disabled or inactive component stays queued, frame after frame, until it can start
            // or is destroyed.
            waiting.push_back(c);
        }
    }
    // Components awoken during this step join the waiting ones for next frame.
    waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(waiting);
}

void World::runUpdates() {
    const size_t n = updaters_.size();  // components added now update from next frame
    bool idle = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->object_->activeInHierarchy_) {
            guarded(*this, c, "update", [c] { c->update(); });
            idle = idle || c->noUpdate_;
        }
    }
    // Dropped after the loop, as erasing inside it would shift the entries still to be visited.
    if (idle) std::erase_if(updaters_, [](const Component* c) { return c->noUpdate_; });
}

// The 64 passes bound a chain of onDestroy() hooks that each create and destroy something new;
// what is left then waits for the next frame.
void World::endOfFrame() {
    // Removals; a removal requested by an onDestroy() that is due now is done in this frame too.
    for (int pass = 0; pass < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty());
         ++pass) {
        const double now = time_.time();
        std::vector<PendingDestroy> later, due;
        // At a clock of 5.0, a request due at 5.0 is carried out and one due at 5.5 is put back.
        // Requests made by the hooks below join the put-back ones and are looked at in the next
        // pass.
        for (auto& d : pendingDestroy_) (d.dueAt <= now + kWaitSlack ? due : later).push_back(d);
        pendingDestroy_.swap(later);
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroy_);
        // Only removals due later are left, so further passes would change nothing.
        if (due.empty() && comps.empty()) break;
        for (auto& d : due)
            if (GameObject* o = d.obj.get(); o && !o->destroyed_) destroyNow(*o);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyed_) continue;
            ++c->routineEpoch_;
            if (c->object_->activeInHierarchy_) callDisable(*c);
            // Marked before onDestroy(), so type queries made from the hook no longer find it. A
            // component that never awoke gets no onDestroy().
            c->destroyed_ = true;
            if (c->awoken_) guarded(*this, c, "onDestroy", [c] { c->onDestroy(); });
            c->markDead();
            components_[c->slot_] = nullptr;
            componentsFreed_ = true;
            GameObject& o = *c->object_;
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [c](auto& p) { return p.get() == c; });
            if (it != o.components_.end()) {
                // Kept rather than freed, because the start queue, the updaters and the type lists
                // still hold plain pointers to it until compact() clears them.
                graveyardComponents_.push_back(std::move(*it));
                o.components_.erase(it);
                o.forgetLookups();
            }
            needsCompact_ = true;
        }
    }
    if (pendingScene_) {
        int idx = *pendingScene_;
        // Emptied before building, so a loadScene() from the new scene's awake() is kept for the
        // next frame. With several requests in one frame the last one wins.
        pendingScene_.reset();
        if (const auto* e = scenes_.at(idx)) buildScene(*e);
    }
    compact();
}

void World::destroyNow(GameObject& root) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        // Pushed in reverse so that children are taken in order: a root with children A and B
        // gives root, A, A's descendants, then B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    // The whole tree is marked before the first hook runs, so finds skip all of it and a destroy()
    // on any part returns at once.
    for (GameObject* o : tree) o->destroyed_ = true;
    for (GameObject* o : tree) {
        for (auto& c : o->components_) ++c->routineEpoch_;
        // By index: a hook may add a component to its own object (which comes in dead).
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            callDisable(*c);
            c->destroyed_ = true;
            if (c->awoken_) guarded(*this, c, "onDestroy", [&] { c->onDestroy(); });
        }
    }
    if (root.parent_) {
        auto& sib = root.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
        root.parent_ = nullptr;
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            c->markDead();
            // A component added to an object already being destroyed has no slot of its own, so
            // the pointer is compared before the entry is cleared.
            if (c->slot_ < components_.size() && components_[c->slot_] == c.get())
                components_[c->slot_] = nullptr;
            componentsFreed_ = true;
        }
        o->markDead();
        if (o->movedSlot_ != GameObject::kNotMoved) {
            // Set to null rather than erased, since the other moved objects hold indices into this
            // list.
            moved_[o->movedSlot_] = nullptr;
            o->movedSlot_ = GameObject::kNotMoved;
        }
        // Leaves null in objects_, so loops by index carry on undisturbed, and the object's memory
        // stays valid until compact().
        graveyard_.push_back(std::move(objects_[o->slot_]));
    }
    needsCompact_ = true;
}

void World::takeMovedObjects(std::vector<GameObject*>& out) {
    out.clear();
    // The caller's vector, emptied above, becomes the new list, so its room is reused from call to
    // call.
    out.swap(moved_);
    std::erase(out, nullptr);
    for (GameObject* o : out) o->movedSlot_ = GameObject::kNotMoved;
}

void World::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Routine frames first: their locals may refer to objects about to be freed.
    std::vector<std::unique_ptr<RoutineEntry>> live;
    live.reserve(routines_.size());
    for (auto& e : routines_) {
        if (e->valid()) {
            live.push_back(std::move(e));
        } else if (e->handle) {
            e->handle.destroy();
        }
    }
    routines_.swap(live);

    // These lists hold plain pointers, so they must be cleaned before the graveyards are emptied
    // at the end.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(updaters_, [](Component* c) { return c->destroyed_ || !c->alive(); });
    // Closes the gaps while keeping creation order, which the finds rely on: A, null, C becomes A,
    // C and C's slot goes from 2 to 1.
    size_t w = 0;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) {
            objects_[i]->slot_ = w;
            objects_[w++] = std::move(objects_[i]);
        }
    objects_.resize(w);
    w = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[i]->slot_ = w;
            components_[w++] = components_[i];
        }
    components_.resize(w);
    if (componentsFreed_) {
        componentsFreed_ = false;
        for (auto& [type, list] : typeLists_)
            // Freed ones are marked dead, also those added to a dying object by its onDestroy().
            std::erase_if(list.members, [](Component* c) { return !c->alive(); });
    }
    graveyardComponents_.clear();
    graveyard_.clear();
}

// --- scenes -----------------------------------------------------------------------------------

void World::loadScene(std::string_view name) {
    if (const auto* e = scenes_.find(name)) {
        // Only the index is kept; endOfFrame() looks the entry up again when the scene is built.
        pendingScene_ = e->index;
    } else {
        logError("there is no scene named \"" + std::string(name) + "\"; staying in this one");
    }
}

void World::loadScene(int index) {
    if (scenes_.at(index)) {
        pendingScene_ = index;
    } else {
        logError("there is no scene number " + std::to_string(index) + "; staying in this one");
    }
}

void World::reloadScene() {
    // Before the first scene the index is -1 and the call does nothing.
    if (sceneIndex_ >= 0) pendingScene_ = sceneIndex_;
}

bool World::openScene(std::string_view name) {
    const auto* e = scenes_.find(name);
    if (!e) {
        logError("there is no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Here true means the scene exists and will be built at the end of the frame, not that it is
    // open already.
    if (inFrame_) {
        pendingScene_ = e->index;
        return true;
    }
    buildScene(*e);
    compact();
    return true;
}

void World::buildScene(const SceneRegistry::Entry& e) {
    if (watcher_) watcher_->sceneLeaving(*this);
    for (Service* s : snapshot(services_))
        guarded(*this, nullptr, "scene unload", [&] { s->beforeSceneUnload(); });
    for (size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* o = objects_[i].get();
            o && !o->destroyed_ && !o->parent_ && !o->keepAcrossLoads_)
            destroyNow(*o);
    // References to destroyed objects read as empty, so their requests go. A delayed removal of an
    // object kept across the load stays and still falls due.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& d) { return !d.obj; }),
                          pendingDestroy_.end());
    // The old scene's objects and routine frames are freed before the new scene is built.
    compact();
    if (watcher_) watcher_->sceneEntering(*this, e.name);
    // Set ahead of the build, so the builder and the creation hooks read the new scene's name and
    // index.
    sceneName_ = e.name;
    sceneIndex_ = e.index;
    {
        // This scope ends before sceneBuilt(), so services meet objects that have had their
        // creation calls. If the builder throws, the objects made so far still get theirs.
        BuildBatch batch(*this);
        guarded(*this, nullptr, "scene build", [&] { e.build(*this); });
    }
    for (Service* s : snapshot(services_))
        guarded(*this, nullptr, "scene built", [&] { s->sceneBuilt(); });
}

// --- diagnostics ------------------------------------------------------------------------------

uint64_t World::stateHash() const {
    // Objects go in by creation order, so the same objects made in another order generally hash
    // differently. Inactive objects count too, and positions and rotations are the local ones.
    StateHasher h;
    for (auto& o : objects_) {
        if (!o || o->destroyed_) continue;
        h.add(std::string_view(o->name));
        h.add(o->activeSelf_);
        h.add(o->localPosition_);
        h.add(o->localRotation_);
        for (auto& c : o->components_)
            if (!c->destroyed_) c->hashState(h);
    }
    return h.value();
}

// --- scene registry ---------------------------------------------------------------------------

int SceneRegistry::add(std::string name, Builder build) {
    for (auto& e : entries_)
        if (e.name == name) {
            // Registering a name again swaps the builder but keeps the index, so indices already
            // held still lead to the same scene name.
            e.build = std::move(build);
            return e.index;
        }
    int idx = static_cast<int>(entries_.size());
    entries_.push_back({std::move(name), idx, std::move(build)});
    return idx;
}

const SceneRegistry::Entry* SceneRegistry::find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneRegistry::Entry* SceneRegistry::at(int index) const {
    // The index equals the entry's position, as add() only appends. Out-of-range numbers, -1
    // included, give null.
    return index >= 0 && index < size() ? &entries_[index] : nullptr;
}

}  // namespace horde
