// The tests' worlds are strict: a missing reference met anywhere in a test fails it, naming the
// component, the field and the call, unless the test has said it means to meet that one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace horde::test {

// The misses the running test means to meet, by ReferenceMiss::reference
// ("SceneController.killsText is not set"). Each test case runs in its own process.
inline std::vector<std::string>& allowedMisses() {
    static std::vector<std::string> allowed;
    return allowed;
}
inline void allowMisses(std::vector<std::string> references) {
    allowedMisses() = std::move(references);
}

inline WorldOptions strictWorld(WorldOptions o = {}) {
    o.strictReferences = true;
    o.onReferenceMiss = [](const ReferenceMiss& m) {
        const auto& allowed = allowedMisses();
        if (std::find(allowed.begin(), allowed.end(), m.reference) == allowed.end())
            ADD_FAILURE() << "missing reference: " << m.text();
    };
    return o;
}

// What a strict world missed, in the order first met, without repeats.
inline std::vector<std::string> missed(const World& w) {
    std::vector<std::string> out;
    for (const ReferenceMiss& m : w.referenceMisses().recorded())
        if (std::find(out.begin(), out.end(), m.reference) == out.end()) out.push_back(m.reference);
    return out;
}

}  // namespace horde::test
