// A list of handlers that a widget calls (click, value change), each call guarded.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Guard.h"
#include "platform/core/Ref.h"

namespace horde {

// Handlers run in the order added. Each runs under the engine's guard: a MissingReference ends
// that handler (reported on behalf of the widget that called, see invokeFrom), any other
// exception is logged; the others still run. A handler bound to a component through
// add(target, &C::method) holds it by a weak handle, so once the target is destroyed the
// handler does nothing. Handlers added or cleared while the list is being called take effect
// from the next call.
template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;

    void add(Fn f) {
        if (f) fns_.push_back(std::move(f));
    }
    template <class C>
    void add(C& target, void (C::*method)(Args...)) {
        Ref<C> r(target);
        fns_.push_back([r, method](Args... a) {
            if (C* t = r.get()) (t->*method)(a...);
        });
    }
    // Binds an operation that takes no arguments to a list whose calls carry some (a slider's
    // value change calling `SetSensitivity()`, which reads the slider itself).
    template <class C>
    void add(C& target, void (C::*method)()) requires(sizeof...(Args) > 0) {
        Ref<C> r(target);
        fns_.push_back([r, method](Args...) {
            if (C* t = r.get()) (t->*method)();
        });
    }
    void clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    bool empty() const { return fns_.empty(); }

    // Called by the widget `owner` for its `event` ("onClick"): a miss in a handler is reported
    // to the owner's world as met in that event of the owner.
    void invokeFrom(const Component& owner, std::string_view event, Args... args) const {
        std::vector<Fn> copy = fns_;
        World& w = owner.world();
        Ref<const Component> keep(&owner);
        for (const Fn& f : copy) guarded(w, keep.get(), event, [&] { f(args...); });
    }
    // The same with no widget to report for (tests): a miss ends its handler silently.
    void invoke(Args... args) const {
        std::vector<Fn> copy = fns_;
        for (const Fn& f : copy) guarded("UI handler", [&] { f(args...); });
    }

private:
    std::vector<Fn> fns_;
};

}  // namespace horde
