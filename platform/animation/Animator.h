// The Animator component: one running copy of an animation state machine on an object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

// Parameters and state can be set and read at any time; the machine moves at frame step 7
// (the Animation service): transitions whose conditions hold are taken, then each layer's
// state time advances by the frame time times `speed` and the state's speed, firing the
// animation events it passes. Events fire exactly once per pass through their point (a long
// frame that spans several loops fires them once per loop, at most 64 times a frame) and are
// called after the whole machine has moved, in the order passed, each under the guard. A
// state's exit events take their place in that order when a transition leaves it; when play()
// leaves it they are called with the events of the machine's next move (the same frame when
// play() comes before frame step 7, as game code's does).
// Names the controller does not have (parameters, states, layers) change nothing. A disabled
// Animator, or one on an inactive object, holds still; its parameters still take writes.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerRef controller) { setController(std::move(controller)); }

    // Starts every layer in its default state at time 0 with default parameters and weights;
    // exit events still waiting from the old controller are dropped.
    void setController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controller_; }
    float speed = 1;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    // Plays `state` on `layer` from `normalizedTime` (0: its start), restarting it if it is
    // the one playing, which leaves the state playing before (its exit events). layer -1: the
    // first layer that has the state.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void setLayerWeight(int layer, float weight);  // clamped to [0, 1]
    float getLayerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // The state playing on a layer ("" for a layer without states or a bad layer index).
    const std::string& currentState(int layer) const;
    bool isInState(int layer, std::string_view state) const { return currentState(layer) == state; }
    // Seconds in the current state (scaled by the state's speed) and that over its length:
    // a looping state counts passes in the whole part; a non-looping one goes on past 1 and
    // holds its last pose.
    double stateTime(int layer) const;
    float normalizedTime(int layer) const;
    // Goes up by one each time a layer's state is entered or restarted (for the renderer).
    uint64_t stateSerial(int layer) const;

    // The operation an animation event named `function` calls. Several may share a name; they
    // run in the order bound. Bound to a component, the call holds it by a weak handle and does
    // nothing once the component is destroyed.
    void bindEvent(std::string function, std::function<void()> fn);
    template <class C>
    void bindEvent(std::string function, C& target, void (C::*method)()) {
        Ref<C> r(target);
        bindEvent(std::move(function), [r, method] {
            if (C* t = r.get()) (t->*method)();
        });
    }

    // Moves the machine by dt seconds of game time (the Animation service calls it).
    void advance(float dt);

protected:
    void awake() override;
    void hashState(StateHasher& h) const override;

private:
    struct LayerState {
        int state = -1;
        double time = 0;
        bool fresh = true;  // entered and not yet advanced: an event at the start time fires
        float weight = 1;
        uint64_t serial = 0;
    };
    struct PendingEvent {
        const std::string* function;
    };
    bool conditionsHold(const AnimatorController::Transition& t) const;
    void take(int layer, const AnimatorController::Transition& t);
    void enter(int layer, int state, double time);
    void stepLayer(int layer, double dt);
    void collectEvents(const AnimatorController::State& s, double from, double to, bool inclusive);

    AnimatorControllerRef controller_;
    std::vector<uint8_t> params_;  // bools and triggers, by parameter index
    std::vector<LayerState> layers_;
    // Events passed and exits made since the last call of the bound operations, in order. They
    // point into controller_'s states, so a new controller clears them.
    std::vector<PendingEvent> pending_;
    std::unordered_map<std::string, std::vector<std::function<void()>>> bindings_;
};

}  // namespace horde
