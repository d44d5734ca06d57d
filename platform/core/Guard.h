// The guard around every call from the engine into game code.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/ReferenceMisses.h"

namespace horde {

namespace detail {
inline void reportFault(std::string_view what, const std::exception* e) noexcept {
    try {
        logError(std::string(what) + (e ? std::string(" stopped by an error: ") + e->what()
                                        : " stopped by an unknown error"));
    } catch (...) {
    }
}
}  // namespace detail

// Runs f. A MissingReference ends the call (the game's rule for a missing scene reference) and
// is reported to `w` on behalf of component `c` (null: the engine's own call), as
// ReferenceMisses.h describes; any other exception is a fault in the game code: reported on
// stderr, call ended. Returns whether f completed.
template <class F>
bool guarded(World& w, const Component* c, std::string_view what, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const MissingReference& e) {
        reportMissingReference(w, c, what, e);
    } catch (const std::exception& e) {
        detail::reportFault(what, &e);
    } catch (...) {
        detail::reportFault(what, nullptr);
    }
    return false;
}

// The same for a call with no world at hand: a MissingReference ends it silently.
template <class F>
bool guarded(std::string_view what, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const MissingReference&) {
        return false;
    } catch (const std::exception& e) {
        detail::reportFault(what, &e);
    } catch (...) {
        detail::reportFault(what, nullptr);
    }
    return false;
}

}  // namespace horde
