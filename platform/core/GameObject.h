// Scene objects: name, tag, layer, active flag, hierarchy, transform and components.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace horde {

class World;
class GameObject;
struct PhysicsAccess;

// An object's physics layer (0..31): reads and assigns as an int; an assignment of another
// value notes the object as moved, so that the physics service sees the change with its
// next look at what moved.
class ObjectLayer {
public:
    explicit ObjectLayer(GameObject& owner) : owner_(&owner) {}
    ObjectLayer(const ObjectLayer&) = delete;
    operator int() const { return value_; }
    ObjectLayer& operator=(int value);
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = static_cast<int>(other); }

private:
    GameObject* owner_;
    int value_ = 0;
};

// Owned by its world; never freed by game code (use World::destroy). The transform is kept as
// a local position and rotation relative to the parent; world values are derived on request.
class GameObject : public Anchored {
public:
    GameObject(World& world, std::string name, uint64_t order);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer{*this};  // physics layer 0..31

    World& world() const { return *world_; }
    uint64_t creationOrder() const { return order_; }

    // Active flag and hierarchy.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    GameObject* parent() const { return parent_; }
    GameObject& root();
    const std::vector<GameObject*>& children() const { return children_; }
    // Reparents; with keepWorldPose the world position and rotation are kept.
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    // Direct child by name, or a path of names separated by '/', active or not; nullptr if none.
    GameObject* findChild(std::string_view path) const;
    bool isChildOf(const GameObject& ancestor) const;
    bool destroyed() const { return destroyed_; }  // marked for removal

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    // The world position and rotation in one walk from the root down, with the very operations
    // (and so the very bits) of position() and rotation() done level by level: what a shot's
    // view asks for, without walking the camera's rig twice.
    void worldPose(Vec3& position, Quat& rotation) const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Turns by `degrees` about `axis`, given in the object's own frame or in world space.
    void rotate(Vec3 axis, float degrees, bool worldSpace = false);
    // Turns by Euler angles in the object's own frame (z, then x, then y).
    void rotateEuler(Vec3 degrees);
    void translate(Vec3 delta, bool worldSpace = true);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        ref.footprint_ = sizeof(T);
        attach(std::move(c));
        return ref;
    }
    // First component of class T (or derived) on this object, or nullptr. The answers for the
    // last few classes asked are kept (found or not), so that a repeated look-up (a shot's hit
    // on a zombie) costs a compare instead of a dynamic_cast for each component before it; an
    // added or removed component clears them, one marked for removal is passed over as ever.
    template <class T>
    T* getComponent() const {
        const void* key = &LookupKey<T>::id;
        for (const Lookup& l : lookups_)
            if (l.key == key && (!l.found || !l.found->destroyed_)) {
                if constexpr (std::is_base_of_v<Component, T>)
                    return static_cast<T*>(l.found);
                else
                    return dynamic_cast<T*>(l.found);  // a class beside the components' line
            }
        T* found = nullptr;
        Component* holder = nullptr;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto p = dynamic_cast<T*>(c.get())) {
                    found = p;
                    holder = c.get();
                    break;
                }
        Lookup& slot = lookups_[nextLookup_++ % kLookups];
        slot.key = key;
        slot.found = holder;
        return found;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // First T on this object or a descendant, depth first, looking only at objects active in
    // the hierarchy (or at every object with includeInactive).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto p = getComponent<T>()) return p;
        for (GameObject* ch : children_)
            if (auto p = ch->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto p = o->getComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class ObjectLayer;

    friend struct PhysicsAccess;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_)
            for (T* p : getComponents<T>()) out.push_back(p);
        for (GameObject* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    // One address per class: the key of its kept look-up.
    template <class T>
    struct LookupKey {
        static constexpr char id = 0;
    };
    struct Lookup {
        const void* key = nullptr;
        Component* found = nullptr;  // the first T, or nullptr when there is none
    };
    static constexpr unsigned kLookups = 4;
    void forgetLookups() const { lookups_ = {}; }

    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    // Every write of the transform notes the object in the world's list of moved objects (once
    // until the list is taken), so that the physics service brings only what moved up to date.
    void noteMoved();

    World* world_;
    uint64_t order_;
    size_t slot_ = 0;  // index in the world's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keepAcrossLoads_ = false;
    bool pendingAwake_ = false;  // built inside a template or scene batch, not yet awoken
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    static constexpr uint32_t kNotMoved = ~0u;
    uint32_t movedSlot_ = kNotMoved;  // index in the world's list of moved objects
    void* physicsLink_ = nullptr;     // engine-private: the physics records of this object
    uint32_t physicsBelow_ = 0;       // physics records on this object and its descendants
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::array<Lookup, kLookups> lookups_{};  // see getComponent
    mutable unsigned nextLookup_ = 0;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace horde
