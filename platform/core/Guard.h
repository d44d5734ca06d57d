// The guard around every call from the engine into game code.
#pragma once

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace horde {

// Runs f. A MissingReference ends the call silently (the game's rule for a missing scene
// reference); any other exception is a fault in the game code: reported on stderr, call ended.
// Returns whether f completed.
template <class F>
bool guarded(const char* what, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const MissingReference&) {
        return false;
    } catch (const std::exception& e) {
        logError(std::string(what) + " stopped by an error: " + e.what());
    } catch (...) {
        logError(std::string(what) + " stopped by an unknown error");
    }
    return false;
}

}  // namespace horde
