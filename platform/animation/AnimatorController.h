// Animation state machine definitions as plain data, and their checked, shared compiled form.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

// --- definitions (what scenes/ writes) --------------------------------------------------------

// Calls the operation bound under `function` on the Animator (Animator::bindEvent) when the
// state's time passes `time` seconds (clamped into the state's length).
struct AnimationEventDef {
    float time = 0;
    std::string function;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;  // seconds at speed 1; below 1 ms is taken as 1 ms
    bool loop = false;
    float speed = 1;  // 0 or less holds the state still
    std::vector<AnimationEventDef> events{};
    // Operations called each time the layer leaves the state: a transition (to itself
    // included), or Animator::play of any state on the layer (a restart included). A looping
    // state's wrap is no exit. What a timed event switched on and must not outlive the state
    // (an attack volume) is switched off here too, since a transition can cut the state short
    // before its closing event.
    std::vector<std::string> exitEvents{};
};

enum class ParameterType { Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultValue = false;  // bools only
};

// Holds when the parameter reads `value`. A trigger reads true while set; taking a transition
// clears the triggers its conditions name.
struct AnimatorConditionDef {
    std::string parameter;
    bool value = true;
};

inline constexpr std::string_view kAnyState = "Any State";

// From `from` (or from any state with kAnyState) to `to` when every condition holds. With
// hasExitTime it also waits until the state's normalised time reaches exitTime (for a looping
// state: the next time its pass reaches that fraction), and the rest of the frame is spent in
// the new state. Transitions are instant (the renderer may blend). A transition from any state
// into the state already playing is taken only with canTransitionToSelf.
struct AnimatorTransitionDef {
    std::string from;
    std::string to;
    std::vector<AnimatorConditionDef> conditions{};
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateDef> states{};
    std::vector<AnimatorTransitionDef> transitions{};
};

struct AnimatorControllerDef {
    std::string name;
    std::vector<AnimatorParameterDef> parameters{};
    std::vector<AnimatorLayerDef> layers{};
};

// --- compiled form -----------------------------------------------------------------------------

// Immutable once built; many Animators share one (every zombie of a kind). Building checks the
// definition: a transition or condition that names an unknown state or parameter, or a
// transition with neither conditions nor exit time, is dropped with a message on stderr.
class AnimatorController {
public:
    struct Condition {
        int parameter;
        bool value;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    struct State {
        std::string name;
        double length;
        bool loop;
        float speed;
        std::vector<AnimationEventDef> events;  // sorted by time, clamped into [0, length]
        std::vector<std::string> exitEvents;    // in definition order
        std::vector<Transition> transitions;    // from this state, in definition order
    };
    struct Layer {
        std::string name;
        float weight;
        int defaultState;  // -1 for a layer without states
        std::vector<State> states;
        std::vector<Transition> anyState;
    };

    explicit AnimatorController(const AnimatorControllerDef& def);
    static std::shared_ptr<const AnimatorController> make(const AnimatorControllerDef& def) {
        return std::make_shared<const AnimatorController>(def);
    }

    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameterDef>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    int parameterIndex(std::string_view name) const;  // -1 if none
    int stateIndex(int layer, std::string_view name) const;

private:
    std::string name_;
    std::vector<AnimatorParameterDef> parameters_;
    std::vector<Layer> layers_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace horde
