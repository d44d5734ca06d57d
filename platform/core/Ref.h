// Weak handles to engine objects and the missing-reference error thrown by reaching through one.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace horde {

// Thrown when game code reaches through an empty or destroyed handle, a failed lookup or an
// empty template. The engine catches it at every call it makes into game code and ends that
// call (a routine that meets it ends); ReferenceMisses.h says how a miss is reported.
class MissingReference : public std::runtime_error {
public:
    enum class Cause {
        NotSet,         // a handle that was never given a target
        Destroyed,      // a handle whose target has been destroyed
        NotFound,       // a lookup (need) that found nothing
        EmptyTemplate,  // instantiating a template without a recipe
        Other,          // thrown by hand, described by what()
    };

    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
    // `field` is the handle's declared name (empty for an unnamed one), `type` what it refers
    // to, `where` the handle itself (so that the report can find the component holding it).
    MissingReference(Cause cause, const char* field, const std::type_info& type, const void* where,
                     bool byDesign = false)
        : std::runtime_error(field && *field ? std::string("missing reference: ") + field
                                             : std::string("missing reference")),
          cause_(cause),
          field_(field ? field : ""),
          type_(&type),
          where_(where),
          byDesign_(byDesign) {}

    Cause cause() const { return cause_; }
    const char* field() const { return field_; }
    const std::type_info* type() const { return type_; }
    const void* where() const { return where_; }
    // The handle was left empty on purpose (Ref::leaveEmpty): the call ends, nothing is reported.
    bool byDesign() const { return byDesign_; }

private:
    Cause cause_ = Cause::Other;
    const char* field_ = "";
    const std::type_info* type_ = nullptr;
    const void* where_ = nullptr;
    bool byDesign_ = false;
};

// Shared by an engine object and every handle to it; cleared when the object is destroyed.
struct LifeAnchor {
    bool alive = true;
};

// Things that handles can point at (GameObject, Component) derive from this.
class Anchored {
public:
    Anchored() : anchor_(std::make_shared<LifeAnchor>()) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() { anchor_->alive = false; }
    bool alive() const { return anchor_->alive; }
    const std::shared_ptr<LifeAnchor>& anchor() const { return anchor_; }

protected:
    void markDead() { anchor_->alive = false; }

private:
    std::shared_ptr<LifeAnchor> anchor_;
};

// A weak handle: reads as empty once its target is destroyed; `->` and `*` on an empty handle
// throw MissingReference. Copyable, comparable, and cheap (one shared_ptr copy).
//
// A component's handle is declared with its field's name, so that a miss can say which field
// was empty:
//     Ref<Text> killsText{"killsText"};
//     static inline Ref<PlayerManager> instance{"PlayerManager::instance"};
// The name belongs to the field, not to the target: assigning a target keeps it (a handle
// without a name takes the source's), and a copy carries it along.
template <class T>
class Ref {
public:
    Ref() = default;
    template <size_t N>
    explicit Ref(const char (&field)[N]) : field_(field) {}
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), anchor_(p ? p->anchor() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o)
        : ptr_(o.rawUnchecked()),
          anchor_(o.anchorPtr()),
          field_(o.field()),
          byDesign_(o.leftEmpty()) {}
    Ref(const Ref&) = default;
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        anchor_ = o.anchor_;
        if (!*field_) field_ = o.field_;
        byDesign_ = o.byDesign_;
        return *this;
    }

    // The target, or nullptr when empty or destroyed.
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        if (T* p = get()) return *p;
        throw MissingReference(
            anchor_ ? MissingReference::Cause::Destroyed : MissingReference::Cause::NotSet, field_,
            typeid(T), this, byDesign_);
    }
    void reset() {
        ptr_ = nullptr;
        anchor_.reset();
        byDesign_ = false;
    }
    // Empties the handle on purpose: reaching through it still ends the call, as the game's
    // rule for a missing reference has it, but it is not reported, not even in a strict world.
    // For a scene that has nothing to give a field that its component reaches for.
    void leaveEmpty() {
        reset();
        byDesign_ = true;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const char* field() const { return field_; }
    bool leftEmpty() const { return byDesign_; }
    T* rawUnchecked() const { return ptr_; }
    const std::shared_ptr<LifeAnchor>& anchorPtr() const { return anchor_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeAnchor> anchor_;
    const char* field_ = "";
    bool byDesign_ = false;
};

// Checked dereference of a raw pointer returned by a lookup (find, getComponent): throws
// MissingReference on nullptr, which is how a failed lookup stops the operation that needs it.
template <class T>
T& need(T* p) {
    if (!p) throw MissingReference(MissingReference::Cause::NotFound, "", typeid(T), nullptr);
    return *p;
}

}  // namespace horde
