// The headless demo scene: shows the engine's objects, routines and removal at work.
#pragma once

#include <iosfwd>

namespace horde {
class Store;
}

namespace horde::app {

struct DemoOptions {
    unsigned long long seed = 1;
    double seconds = 10;
};

// Runs the demo in a world of its own on `store` and tells what happened on `out`.
// Returns the process exit code.
int runDemo(Store& store, const DemoOptions& options, std::ostream& out);

}  // namespace horde::app
