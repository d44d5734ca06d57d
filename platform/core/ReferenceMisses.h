// How a world reports the missing references that end calls into game code.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace horde {

class Component;
class World;

// One missing reference as the world saw it.
struct ReferenceMiss {
    std::string component;  // type of the component whose call met it ("SceneController"); empty
                            // for a call the engine made on no component's behalf
    std::string object;     // that component's object
    std::string call;       // the hook, routine or event ("start", "onClick", "routine")
    std::string reference;  // what was missing: "SceneController.killsText is not set"
    int count = 1;          // how often the same miss came in the same call

    // "SceneController.killsText is not set (in SceneController start on "LevelController")"
    std::string text() const;
};

// A world reports the first miss of each call of each component type once on stderr, so that a
// scene that forgot to set a field says so; the call ends either way, as the game's rule for a
// missing reference has it. A strict world (tests, scenario scripts) keeps every distinct miss
// and hands each new one to its listener, which then does the telling (stderr stays quiet), so
// that the run can fail on it. A handle left empty on purpose (Ref::leaveEmpty) is not
// reported at all.
class ReferenceMisses {
public:
    using Listener = std::function<void(const ReferenceMiss&)>;

    ReferenceMisses(bool strict, Listener onMiss) : strict_(strict), onMiss_(std::move(onMiss)) {}

    // A guarded call on behalf of `c` (null: none) met `e`.
    void met(World& w, const Component* c, std::string_view call, const MissingReference& e);

    bool strict() const { return strict_; }
    // The distinct misses of a strict world, in the order they first came (none otherwise).
    const std::vector<ReferenceMiss>& recorded() const { return recorded_; }

private:
    bool strict_;
    Listener onMiss_;
    std::set<std::pair<std::string, std::string>> told_;  // (component type, call) said on stderr
    std::vector<ReferenceMiss> recorded_;
};

// The name of a type as its code spells it, without the engine's namespaces ("SceneController",
// "Ref<Text>").
std::string readableTypeName(const std::type_info& t);

// What the guard calls on a miss: tells the world the call belongs to. Never throws.
void reportMissingReference(World& w, const Component* c, std::string_view call,
                            const MissingReference& e) noexcept;

}  // namespace horde
