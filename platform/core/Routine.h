// Timed routines: C++20 coroutines that a component starts and the world resumes between frames.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace horde {

// Awaitables. A routine writes `co_await WaitSeconds{1.5}`, `co_await NextFrame{}` or
// `co_await WaitUntil{[&]{ return request.done(); }}`.
struct WaitSeconds {
    double seconds;  // scaled game time; 0 or less lasts until the next frame
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> ready;  // polled once a frame, at the routine step, never earlier
};

// The return type of a routine member function. Owning until the world takes it over in
// Component::startRoutine; a Routine that is never started frees its frame unrun.
class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, Until };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double seconds = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) {
            kind = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            kind = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            kind = WaitKind::Until;
            until = std::move(w.ready);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

}  // namespace horde
