// Running an animation state machine: parameters, transitions, state time and events.
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/Animation.h"
#include "platform/core/Guard.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"

namespace horde {

namespace {

// Runs a layered state machine described by a controller and calls the functions bound to its
// animation events. advance() steps the layers in index order; stepLayer() changes state through
// take() and enter(), while collectEvents() and enter() append to pending_. Once the layers have
// moved, advance() swaps that queue out and calls the handlers, so a handler may call play() or
// replace the controller without disturbing a step. Parameters are shared by the layers, so a
// trigger used up by one layer is already clear for the next.
constexpr int kMaxPassesPerFrame = 64;
// Bounds a chain of exit-time transitions that use up no time, such as states left at their own
// entry point. After 16 in one step the rest of the frame's time is dropped.
constexpr int kMaxTransitionsPerFrame = 16;
const std::string kNoState;

// The first state time at or after `t` where the state's normalised time reaches `exitTime`.
double exitPoint(const AnimatorController::State& s, float exitTime, double t) {
    // With length 2 and exitTime 0.25 the first point is 0.5. In a looping state at t = 3, k =
    // ceil(2.5 / 2) = 2, which gives 4.5.
    double at = exitTime * s.length;
    // Here there is a single exit point; once the state is past it the exit is due at once, hence
    // t itself.
    if (!s.loop || exitTime >= 1) return std::max(at, t);
    double k = std::max(0.0, std::ceil((t - at) / s.length));
    double p = at + k * s.length;
    // Rounding can leave p just below t, and an exit there would lie before the current state
    // time.
    return p < t ? p + s.length : p;
}

}  // namespace

void Animator::setController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    pending_.clear();
    if (!controller_) return;
    // A trigger starts clear even when its defaultValue is set.
    for (const auto& p : controller_->parameters())
        params_.push_back(p.type == ParameterType::Bool && p.defaultValue ? 1 : 0);
    for (const auto& l : controller_->layers()) {
        LayerState s;
        s.state = l.defaultState;
        s.weight = l.weight;
        layers_.push_back(s);
    }
}

void Animator::awake() { world().service<Animation>().add(*this); }

// --- parameters -------------------------------------------------------------------------------

void Animator::setBool(std::string_view name, bool value) {
    if (!controller_) return;
    int p = controller_->parameterIndex(name);
    if (p >= 0 && controller_->parameters()[p].type == ParameterType::Bool) params_[p] = value;
}

bool Animator::getBool(std::string_view name) const {
    if (!controller_) return false;
    int p = controller_->parameterIndex(name);
    return p >= 0 && controller_->parameters()[p].type == ParameterType::Bool && params_[p];
}

void Animator::setTrigger(std::string_view name) {
    if (!controller_) return;
    int p = controller_->parameterIndex(name);
    if (p >= 0 && controller_->parameters()[p].type == ParameterType::Trigger) params_[p] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (!controller_) return;
    int p = controller_->parameterIndex(name);
    if (p >= 0 && controller_->parameters()[p].type == ParameterType::Trigger) params_[p] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    if (!controller_) return false;
    int p = controller_->parameterIndex(name);
    return p >= 0 && controller_->parameters()[p].type == ParameterType::Trigger && params_[p];
}

// --- layers and states ------------------------------------------------------------------------

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_) return;
    if (layer < 0) {
        for (int l = 0; l < layerCount(); ++l)
            if (controller_->stateIndex(l, state) >= 0) {
                layer = l;
                break;
            }
    }
    int s = controller_->stateIndex(layer, state);
    if (s < 0) return;
    // The self-comparison fails only for NaN, which then starts at 0, as a negative value does.
    double t = std::max(0.0f, normalizedTime == normalizedTime ? normalizedTime : 0.0f);
    enter(layer, s, t * controller_->layers()[layer].states[s].length);
}

void Animator::setLayerWeight(int layer, float weight) {
    // NaN is refused here because std::clamp would pass it through.
    if (layer < 0 || layer >= layerCount() || weight != weight) return;
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0;
}

const std::string& Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return kNoState;
    return controller_->layers()[layer].states[layers_[layer].state].name;
}

double Animator::stateTime(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].time : 0;
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return 0;
    return static_cast<float>(layers_[layer].time /
                              controller_->layers()[layer].states[layers_[layer].state].length);
}

uint64_t Animator::stateSerial(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].serial : 0;
}

// Queues the old state's exit events before the index changes, and marks the layer fresh so that
// an event at exactly the entry time still fires.
void Animator::enter(int layer, int state, double time) {
    LayerState& l = layers_[layer];
    if (l.state >= 0)
        for (const std::string& f : controller_->layers()[layer].states[l.state].exitEvents)
            pending_.push_back({&f});
    l.state = state;
    l.time = time;
    l.fresh = true;
    ++l.serial;
}

// --- events -----------------------------------------------------------------------------------

void Animator::bindEvent(std::string function, std::function<void()> fn) {
    if (fn) bindings_[std::move(function)].push_back(std::move(fn));
}

void Animator::collectEvents(const AnimatorController::State& s, double from, double to,
                             bool inclusive) {
    std::vector<PendingEvent>& fired = pending_;
    if (s.events.empty() || to < from) return;
    // The range is open at `from` unless inclusive, so two steps that meet at an event's time fire
    // it once.
    auto passed = [&](double at) { return (at > from || (inclusive && at == from)) && at <= to; };
    if (!s.loop) {
        for (const auto& e : s.events)
            if (passed(e.time)) fired.push_back({&e.function});
        return;
    }
    // With length 2 and an event at 0.5, a step from 1.8 to 4.6 covers passes 0 to 2: the points
    // are 0.5, 2.5 and 4.5, and the last two fire.
    double first = std::floor(from / s.length);
    double last = std::floor(to / s.length);
    int passes = 0;
    // Events past the bound are not made up later, since the caller still moves the state's time
    // all the way to its target.
    for (double k = first; k <= last && passes < kMaxPassesPerFrame; ++k, ++passes)
        for (const auto& e : s.events)
            if (passed(k * s.length + e.time)) fired.push_back({&e.function});
}

// --- stepping ---------------------------------------------------------------------------------

bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
    // A transition without conditions holds.
    for (const auto& c : t.conditions)
        if ((params_[c.parameter] != 0) != c.value) return false;
    return true;
}

void Animator::take(int layer, const AnimatorController::Transition& t) {
    // Uses up the triggers the transition tested, so that one setTrigger() does not drive a second
    // transition; bools keep their value.
    for (const auto& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == ParameterType::Trigger)
            params_[c.parameter] = 0;
    enter(layer, t.to, 0);
}

void Animator::stepLayer(int li, double dt) {
    const AnimatorController::Layer& L = controller_->layers()[li];
    LayerState& ls = layers_[li];
    if (ls.state < 0) return;

    // Transitions on conditions alone, tested once at the start of the frame.
    [&] {
        // The return leaves the lambda at the first match, so any-state transitions win over the
        // state's own, list order decides among equals, and at most one is taken here.
        for (const auto& t : L.anyState)
            if ((t.to != ls.state || t.canTransitionToSelf) && conditionsHold(t))
                return take(li, t);
        for (const auto& t : L.states[ls.state].transitions)
            if (!t.hasExitTime && conditionsHold(t)) return take(li, t);
    }();

    // Time, with exit-time transitions taken where the state's time reaches them.
    double remaining = dt;
    for (int n = 0; n < kMaxTransitionsPerFrame; ++n) {
        // Looked up on each round, because take() has changed ls.state.
        const AnimatorController::State& S = L.states[ls.state];
        double target = ls.time + remaining * S.speed;
        const AnimatorController::Transition* exit = nullptr;
        double exitAt = std::numeric_limits<double>::infinity();
        for (const auto& t : S.transitions) {
            if (!t.hasExitTime || !conditionsHold(t)) continue;
            double p = exitPoint(S, t.exitTime, ls.time);
            // The strict comparison keeps the transition listed first when two exit points
            // coincide.
            if (p < exitAt) {
                exitAt = p;
                exit = &t;
            }
        }
        if (exit && exitAt <= target) {
            // Queued before take(), so that events passed on the way out come ahead of the state's
            // exit events.
            collectEvents(S, ls.time, exitAt, ls.fresh);
            // Converts the state time used back into frame time: at speed 2, going from 1.0 to 1.5
            // costs 0.25 s, and the rest is spent in the next state.
            if (S.speed > 0) remaining = std::max(0.0, remaining - (exitAt - ls.time) / S.speed);
            take(li, *exit);
            continue;
        }
        collectEvents(S, ls.time, target, ls.fresh);
        ls.time = target;
        ls.fresh = false;
        return;
    }
}

void Animator::advance(float dt) {
    if (!controller_) return;
    // The queued events point at names inside the controller, so it has to outlive the loop below.
    AnimatorControllerRef keep = controller_;  // a handler may swap the controller
    double d = static_cast<double>(dt) * std::max(0.0f, speed);
    for (int l = 0; l < layerCount(); ++l) stepLayer(l, d);
    if (pending_.empty()) return;
    // A handler's play() queues for the next move.
    std::vector<PendingEvent> fired;
    fired.swap(pending_);
    Ref<Animator> self(this);
    for (const PendingEvent& e : fired) {
        auto it = bindings_.find(*e.function);
        if (it == bindings_.end()) continue;
        // Copied because a handler may bind another function to the same name, which could
        // reallocate the list being walked.
        std::vector<std::function<void()>> fns = it->second;
        for (auto& f : fns) guarded(world(), this, *e.function, f);
        // A handler may have destroyed this Animator, so this is tested before bindings_ is
        // touched again.
        if (!self) return;
    }
}

void Animator::hashState(StateHasher& h) const {
    // Bindings, serials, fresh flags and queued events stay out of the hash.
    for (uint8_t p : params_) h.add(p);
    for (const LayerState& l : layers_) {
        h.add(l.state);
        h.add(l.time);
        h.add(l.weight);
    }
}

}  // namespace horde
