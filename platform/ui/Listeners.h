// A list of handlers that a widget calls (click, value change), each call guarded.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Guard.h"
#include "platform/core/Ref.h"

namespace horde {

// Handlers run in the order added. Each runs under the engine's guard: a MissingReference ends
// that handler silently, any other exception is logged; the others still run. A handler bound
// to a component through add(target, &C::method) holds it by a weak handle, so once the target
// is destroyed the handler meets a missing reference and does nothing. Handlers added or
// cleared while the list is being called take effect from the next call.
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
        fns_.push_back([r, method](Args... a) { ((*r).*method)(a...); });
    }
    // Binds an operation that takes no arguments to a list whose calls carry some (a slider's
    // value change calling `SetSensitivity()`, which reads the slider itself).
    template <class C>
    void add(C& target, void (C::*method)()) requires(sizeof...(Args) > 0) {
        Ref<C> r(target);
        fns_.push_back([r, method](Args...) { ((*r).*method)(); });
    }
    void clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    bool empty() const { return fns_.empty(); }

    void invoke(Args... args) const {
        std::vector<Fn> copy = fns_;
        for (const Fn& f : copy) guarded("UI handler", [&] { f(args...); });
    }

private:
    std::vector<Fn> fns_;
};

}  // namespace horde
