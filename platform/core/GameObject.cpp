// Scene objects: hierarchy, active state and transform.
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace horde {

// Keeps the object tree, its active state and its transforms. Local position and rotation are the
// stored truth; world values are composed from the ancestors on request, and world setters convert
// back to local ones. Activation spreads from parent to children through refreshActive().
// Transform writes, reparenting and layer changes go through noteMoved(), which enters the object
// in the world's moved list.
GameObject::GameObject(World& world, std::string name_, uint64_t order)
    : name(std::move(name_)), world_(&world), order_(order) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    // A kept "not found" answer would hide the new component, so the look-ups are cleared before
    // the world hears of it.
    forgetLookups();
    world_->componentAttached(*this, ref);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the descent: children depend on this object through its hierarchy
    // flag alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->activeChanged(*this, now);
    // A hook may have changed the active flags again; follow what is true now.
    bool mine = activeInHierarchy_;
    // Hooks may reparent or destroy children during the loop, so it walks a copy of handles and
    // skips those gone or moved elsewhere.
    std::vector<Ref<GameObject>> kids(children_.begin(), children_.end());
    for (auto& k : kids)
        if (GameObject* ch = k.get(); ch && ch->parent_ == this) ch->refreshActive(mine);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // no cycles
    noteMoved();
    // The world pose must be read while the old parent is still linked.
    Vec3 p = position();
    Quat q = rotation();
    // physicsBelow_ counts the whole subtree, so it leaves every old ancestor and joins every new
    // one: moving an object with 2 records from a parent showing 5 leaves 3.
    for (GameObject* a = parent_; a; a = a->parent_) a->physicsBelow_ -= physicsBelow_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    for (GameObject* a = parent_; a; a = a->parent_) a->physicsBelow_ += physicsBelow_;
    // Without keepWorldPose the local values stay as they are, and the object lands at that offset
    // from its new parent.
    if (keepWorldPose) setPositionAndRotation(p, q);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t cut = path.find('/');
        std::string_view part = path.substr(0, cut);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_)
            if (!ch->destroyed_ && ch->name == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // For "rig/arm" the first pass matches "rig" and leaves "arm"; the second finds no slash
        // and empties the path.
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    }
    // An empty path leaves cur at this object, which does not count as its own child.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

ObjectLayer& ObjectLayer::operator=(int value) {
    if (value != value_) {
        value_ = value;
        owner_->noteMoved();
    }
    return *this;
}

void GameObject::noteMoved() {
    // A slot already held means the object is listed, so repeated writes add no duplicates.
    if (movedSlot_ != kNotMoved) return;
    movedSlot_ = static_cast<uint32_t>(world_->moved_.size());
    world_->moved_.push_back(this);
}

void GameObject::setLocalPosition(Vec3 p) {
    noteMoved();
    localPosition_ = p;
}

void GameObject::setLocalRotation(Quat q) {
    noteMoved();
    localRotation_ = q.normalized();
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void GameObject::worldPose(Vec3& p, Quat& q) const {
    // Asked for level by level, a deep object's position costs a walk to the root for each
    // level above it (the camera of the player's rig is several levels down): one walk instead.
    constexpr int kDepth = 32;
    const GameObject* chain[kDepth];
    int n = 0;
    const GameObject* above = this;
    for (; above && n < kDepth; above = above->parent_) chain[n++] = above;
    int next;
    if (above) {  // deeper than the walk keeps: the rest level by level
        p = above->position();
        // With more than 32 levels, chain holds the lowest 32 and `above` is the next one up, so
        // the descent starts at chain[31]. Otherwise chain[n - 1] is the root, already taken as
        // the start.
        q = above->rotation();
        next = n - 1;
    } else {
        p = chain[n - 1]->localPosition_;
        q = chain[n - 1]->localRotation_;
        next = n - 2;
    }
    for (int i = next; i >= 0; --i) {
        // The position must be advanced first: the local offset is in the parent's frame, and q
        // still holds the parent's rotation until the next line.
        p = p + q * chain[i]->localPosition_;
        q = (q * chain[i]->localRotation_).normalized();
    }
}

Quat GameObject::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void GameObject::setPosition(Vec3 p) {
    noteMoved();
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

void GameObject::setRotation(Quat q) {
    noteMoved();
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void GameObject::rotate(Vec3 axis, float degrees, bool worldSpace) {
    Quat r = Quat::angleAxis(degrees, axis);
    // Multiplying on the left turns about a world axis, on the right about the object's own.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void GameObject::rotateEuler(Vec3 degrees) {
    noteMoved();
    localRotation_ = (localRotation_ * Quat::euler(degrees)).normalized();
}

void GameObject::translate(Vec3 delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target within a micrometre (1e-6 squared is 1e-12) gives no usable direction, so the
    // rotation stays.
    if (dir.sqrMagnitude() > 1e-12f) setRotation(Quat::lookRotation(dir, worldUp));
}

Vec3 GameObject::transformPoint(Vec3 local) const {
    Vec3 p;
    Quat q;
    worldPose(p, q);
    return p + q * local;
}

Vec3 GameObject::inverseTransformPoint(Vec3 w) const {
    Vec3 p;
    Quat q;
    worldPose(p, q);
    // Undoes transformPoint() in reverse order: the offset comes off first, then the rotation.
    return q.inverse() * (w - p);
}

}  // namespace horde
