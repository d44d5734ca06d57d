// Checking and compiling animation state machine definitions.
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace horde {

namespace {

// Turns an animation controller definition into its compiled form once, in the constructor,
// resolving state and parameter names to indices. Each layer gets its states first, then its
// default state, then its transitions, since the later steps look names up in the layer already
// stored. Numbers out of range are clamped quietly, while a name that resolves to nothing is
// reported and only the piece that uses it is left out, so a partly wrong definition still builds.
void complain(const std::string& controller, const std::string& what) {
    logError("animation \"" + controller + "\": " + what + "; left out");
}

}  // namespace

AnimatorController::AnimatorController(const AnimatorControllerDef& def)
    : name_(def.name), parameters_(def.parameters) {
    for (const AnimatorLayerDef& ld : def.layers) {
        Layer layer;
        layer.name = ld.name;
        layer.weight = std::clamp(ld.weight, 0.0f, 1.0f);
        for (const AnimatorStateDef& sd : ld.states) {
            State s;
            s.name = sd.name;
            s.length = std::max(1e-3, static_cast<double>(sd.length));
            s.loop = sd.loop;
            s.speed = sd.speed > 0 ? sd.speed : 0;
            s.events = sd.events;
            s.exitEvents = sd.exitEvents;
            // Clamped against the compiled length: on a 2 second state an event at 2.5 moves to 2
            // and one at -0.1 to 0. The stable sort then keeps events of equal time in definition
            // order.
            for (auto& e : s.events)
                e.time = std::clamp(e.time, 0.0f, static_cast<float>(s.length));
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](auto& a, auto& b) { return a.time < b.time; });
            layer.states.push_back(std::move(s));
        }
        layers_.push_back(std::move(layer));
        // stateIndex reads layers_, so the layer must be stored before a name on it is looked up;
        // this reference holds until the next push_back.
        Layer& l = layers_.back();
        int li = static_cast<int>(layers_.size()) - 1;
        l.defaultState = l.states.empty() ? -1 : 0;
        if (!ld.defaultState.empty()) {
            int d = stateIndex(li, ld.defaultState);
            if (d >= 0)
                l.defaultState = d;
            else
                complain(name_,
                         "default state \"" + ld.defaultState + "\" is not on layer " + ld.name);
        }
        for (const AnimatorTransitionDef& td : ld.transitions) {
            Transition t;
            t.from = td.from == kAnyState ? -1 : stateIndex(li, td.from);
            t.to = stateIndex(li, td.to);
            t.hasExitTime = td.hasExitTime;
            t.exitTime = std::max(0.0f, td.exitTime);
            t.canTransitionToSelf = td.canTransitionToSelf;
            std::string label = "transition " + td.from + " -> " + td.to;
            // A from of -1 means either any state or a failed lookup, so the definition's own name
            // tells the two apart.
            if ((t.from < 0 && td.from != kAnyState) || t.to < 0) {
                complain(name_, label + " names a state that layer " + ld.name + " does not have");
                continue;
            }
            bool ok = true;
            for (const AnimatorConditionDef& cd : td.conditions) {
                int p = parameterIndex(cd.parameter);
                if (p < 0) {
                    complain(name_, label + " tests unknown parameter \"" + cd.parameter + "\"");
                    // The whole transition goes, not just the condition: with one test fewer it
                    // would fire more readily than defined.
                    ok = false;
                    break;
                }
                t.conditions.push_back({p, cd.value});
            }
            if (!ok) continue;
            if (t.conditions.empty() && !t.hasExitTime) {
                complain(name_, label + " has neither conditions nor exit time");
                continue;
            }
            if (t.from < 0) {
                t.hasExitTime = false;  // an exit time means nothing from any state
                // One that had only an exit time has nothing left to test and is dropped.
                if (t.conditions.empty()) continue;
                l.anyState.push_back(std::move(t));
            } else {
                l.states[t.from].transitions.push_back(std::move(t));
            }
        }
    }
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Of states sharing a name the first is found; a layer out of range gives -1 just as an unknown
// name does.
int AnimatorController::stateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace horde
