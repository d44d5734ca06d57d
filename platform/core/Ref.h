// Weak handles to engine objects and the missing-reference error thrown by reaching through one.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace horde {

// Thrown when game code reaches through an empty or destroyed handle. The engine catches it at
// every call it makes into game code and ends that call (a routine that meets it ends).
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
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
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), anchor_(p ? p->anchor() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.rawUnchecked()), anchor_(o.anchorPtr()) {}

    // The target, or nullptr when empty or destroyed.
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        if (T* p = get()) return *p;
        throw MissingReference("missing reference");
    }
    void reset() {
        ptr_ = nullptr;
        anchor_.reset();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    T* rawUnchecked() const { return ptr_; }
    const std::shared_ptr<LifeAnchor>& anchorPtr() const { return anchor_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeAnchor> anchor_;
};

// Checked dereference of a raw pointer returned by a lookup (find, getComponent): throws
// MissingReference on nullptr, which is how a failed lookup stops the operation that needs it.
template <class T>
T& need(T* p) {
    if (!p) throw MissingReference("missing reference");
    return *p;
}

}  // namespace horde
