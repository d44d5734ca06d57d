// A world runs one scene at a time: its objects, frame loop, routines, services, time and chance.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/ReferenceMisses.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"
#include "platform/settings/Settings.h"

namespace horde {

class Store;

struct WorldOptions {
    uint64_t seed = 1;
    double fixedFrameTime = 1.0 / 60.0;        // frame time of step() without an argument
    std::shared_ptr<const Settings> settings;  // outside addresses, display; defaults when null
    // A strict world (tests, scenario scripts) keeps every missing reference and tells the
    // listener of each new one, so that the run can fail on it (ReferenceMisses.h).
    bool strictReferences = false;
    ReferenceMisses::Listener onReferenceMiss;
};

// Looks on at a world's frames and scene changes from outside the game (the replay recorder and
// player). Its calls come from the world's own thread, inside step() and openScene().
class WorldWatcher {
public:
    virtual ~WorldWatcher() = default;
    // At the start of a frame, before the clock advances by `frameSeconds` and before the input
    // fed since the last frame is delivered.
    virtual void frameStarting(World& /*w*/, double /*frameSeconds*/) {}
    // A scene is about to be replaced, its objects still alive (the first scene: none).
    virtual void sceneLeaving(World& /*w*/) {}
    // The old scene's objects are gone (those kept across loads stay) and the scene named
    // `entering` is about to be built.
    virtual void sceneEntering(World& /*w*/, const std::string& /*entering*/) {}
};

// Everything runs on the thread that calls step(). Two worlds share nothing but the scene
// registry and, if given the same one, the store.
class World {
public:
    World(const SceneRegistry& scenes, Store& store, WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -------------------------------------------------------------------------
    // A new object, active, at the origin (under `parent` if given). Created during a frame,
    // its components get awake()/onEnable() as they are added; inside a template or scene
    // build they get them when the build ends.
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // Runs the template's recipe, places the root, then delivers creation calls to the tree.
    // An empty template throws MissingReference.
    GameObject& instantiate(const Template& t, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // Removal at the end of this frame, or once `delaySeconds` of game time have passed.
    void destroy(GameObject& obj, float delaySeconds = 0);
    void destroy(Component& c);
    // Keeps the object's root (and its tree) across scene loads.
    void dontDestroyOnLoad(GameObject& obj);
    // Takes `count` numbers of the creation order for something that is not an object (an effect
    // played by a service, say) and returns the first: it then sorts among the objects and
    // components made before and after it, and what is made after it is numbered as it would
    // be had `count` objects and components been made in its place.
    uint64_t takeCreationOrder(int count = 1) {
        const uint64_t first = nextOrder_;
        nextOrder_ += static_cast<uint64_t>(count < 1 ? 1 : count);
        return first;
    }

    // First object active in the hierarchy with this name (creation order), or nullptr.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    // Components of class T (or derived) on objects active in the hierarchy, in the order of a
    // walk over the objects in creation order and each object's components in order. Read from
    // the world's index by type, not a scan: a class's list is made at its first query and kept
    // up to date as components come and go, so a query costs the members of that class only.
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : indexed(std::type_index(typeid(T)), &isA<T>))
            if (found(*c)) return dynamic_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : indexed(std::type_index(typeid(T)), &isA<T>))
            if (found(*c)) out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    // Every live object in creation order (for services, the renderer and diagnostics).
    std::vector<GameObject*> objects() const;
    size_t objectCount() const;

    // --- scenes --------------------------------------------------------------------------
    // Requests take effect at the end of the frame; an unknown name is reported on stderr and
    // ignored. openScene() builds at once (start-up, tests).
    void loadScene(std::string_view name);
    void loadScene(int index);
    void reloadScene();
    bool openScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    const SceneRegistry& scenes() const { return scenes_; }

    // --- frame ---------------------------------------------------------------------------
    // One frame in the order of Component.h; after its end, saved values that could not be
    // written yet are tried again (Store::retryPending).
    void step();                     // fixed frame time
    void step(double frameSeconds);  // measured frame time (the window clamps it)
    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    // Fixed frames until the game clock has advanced by `seconds`; while game time stands (time
    // scale 0, a pause) no more frames than `seconds` takes at the fixed frame time.
    void runFor(double seconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Store& store() { return store_; }
    const Settings& settings() const { return *settings_; }

    // Runs `f` as an engine-to-game call: a MissingReference ends it and is reported as
    // referenceMisses() says, any other exception is reported on stderr and ends it. Returns
    // whether it completed.
    bool guard(const char* what, const std::function<void()>& f);
    ReferenceMisses& referenceMisses() { return referenceMisses_; }
    const ReferenceMisses& referenceMisses() const { return referenceMisses_; }

    // Hash of positions, rotations, active flags, names and component state (hashState).
    uint64_t stateHash() const;

    // A service is found by comparing one address per class with the few the world holds
    // (a shot asks for four or five), not by hashing the class's name.
    template <class S>
    S& service() {
        if (Service* s = lookService(&ServiceKey<S>::id)) return static_cast<S&>(*s);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        addService(&ServiceKey<S>::id, std::move(s));
        return ref;
    }
    template <class S>
    S* findService() const {
        return static_cast<S*>(lookService(&ServiceKey<S>::id));
    }

    bool inFrame() const { return inFrame_; }

    // One watcher at a time (null: none); the caller keeps it alive while it is set.
    void setWatcher(WorldWatcher* watcher) { watcher_ = watcher; }
    WorldWatcher* watcher() const { return watcher_; }
    // Sets the game clock and the frame count (a replay restarting a level where it began).
    void restoreClock(double gameSeconds, uint64_t frameCount) {
        time_.time_ = gameSeconds;
        time_.frame_ = frameCount;
    }

    // Engine-private, for the physics service: the live objects whose position or rotation was
    // set (or whose parent changed) since the last call, each once, in the order they first
    // moved; the list starts afresh. An object's children moved with it without being listed.
    void takeMovedObjects(std::vector<GameObject*>& out);

private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry {
        uint64_t seq;
        Routine::Handle handle;
        Component* owner;
        std::shared_ptr<LifeAnchor> ownerAnchor;
        uint32_t epoch;
        std::string name;
        double resumeAt = 0;
        uint64_t suspendedFrame = 0;
        bool running = false;
        bool dead = false;  // stopped; its frame is destroyed once it is not running
        bool valid() const {
            return handle && !dead && ownerAnchor->alive && owner->routineEpoch_ == epoch;
        }
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        double dueAt;
    };

    class BuildBatch;

    // The index by type: for each class asked for, its components in walk order (by object
    // creation order, then component creation order). Components marked for removal stay until
    // compaction frees them; queries skip them.
    struct TypeList {
        bool (*matches)(const Component&);
        std::vector<Component*> members;
    };
    template <class T>
    static bool isA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    static bool found(const Component& c);
    const std::vector<Component*>& indexed(std::type_index type,
                                           bool (*matches)(const Component&)) const;
    void indexComponent(Component& c);
    const std::vector<TypeList*>& listsFor(const Component& c) const;

    template <class S>
    struct ServiceKey {
        static constexpr char id = 0;
    };
    Service* lookService(const void* key) const {
        for (const auto& [k, s] : serviceIndex_)
            if (k == key) return s;
        return nullptr;
    }
    void addService(const void* key, std::unique_ptr<Service> s);
    void componentAttached(GameObject& o, Component& c);
    void deliverCreation(GameObject& o);  // awake + onEnable for one object
    void activeChanged(GameObject& o, bool nowActive);
    void callAwake(Component& c);
    void callEnable(Component& c);
    void callDisable(Component& c);

    void startRoutine(Component& c, Routine r, std::string name);
    void stopRoutines(Component& c, std::string_view name, bool all);
    int countRoutines(const Component& c, std::string_view name) const;
    void resume(RoutineEntry& e);  // runs the routine to its next wait or its end
    void endRoutinesOf(GameObject& o);
    void finishRoutine(RoutineEntry& e);

    void runStarts();
    void runUpdates();
    void runRoutines();
    void endOfFrame();
    void destroyNow(GameObject& o);
    void compact();
    void buildScene(const SceneRegistry::Entry& e);

    const SceneRegistry& scenes_;
    Store& store_;
    WorldOptions options_;
    std::shared_ptr<const Settings> settings_;
    Time time_;
    Random random_;
    ReferenceMisses referenceMisses_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once freed
    std::vector<Component*> components_;                // creation order; null once freed
    // The components that may have an update() of their own, in creation order: every new one
    // until the base update() has answered for it.
    std::vector<Component*> updaters_;
    std::vector<Component*> pendingStart_;                 // awoken, start() not yet run
    std::vector<std::unique_ptr<RoutineEntry>> routines_;  // start order; pointer-stable
    std::vector<std::unique_ptr<GameObject>> graveyard_;   // destroyed, freed at compaction
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<GameObject*> batchObjects_;
    std::vector<GameObject*> moved_;  // see takeMovedObjects; null where an object was freed
    int batchDepth_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t nextRoutineSeq_ = 1;
    bool inFrame_ = false;
    bool needsCompact_ = false;

    std::optional<int> pendingScene_;
    std::string sceneName_;
    int sceneIndex_ = -1;

    mutable std::unordered_map<std::type_index, TypeList> typeLists_;  // node-stable
    // For each dynamic class met, the lists it belongs to; cleared when a list is added. Keyed
    // by the address of the class's type_info, so that a new component costs a pointer hash,
    // not a hash of its class's name. Should one class ever show two type_info objects (from
    // two shared libraries), each gets its own entry worked out the same way: no harm done.
    mutable std::unordered_map<const std::type_info*, std::vector<TypeList*>> listsOfClass_;
    bool componentsFreed_ = false;  // compaction must drop freed members from the lists

    WorldWatcher* watcher_ = nullptr;

    std::vector<std::pair<const void*, Service*>> serviceIndex_;  // by ServiceKey, in order made
    std::vector<std::unique_ptr<Service>> services_;              // phase order
};

}  // namespace horde
