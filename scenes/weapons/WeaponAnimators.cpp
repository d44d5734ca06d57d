// The weapons' animation state machines as data.
#include "scenes/weapons/WeaponAnimators.h"

#include <string>
#include <vector>

namespace horde::scenes {

namespace {

// Builds the state machine of each weapon kind from one shared recipe and keeps it for the
// process. weaponDef() fills a plain description, and the four public functions each hand theirs
// to AnimatorController::make() on the first call and return that same result afterwards. The
// kinds differ only in the reload state's name, the aimed idles they have and whether the slide
// layer is added.
constexpr float kFireSeconds = 0.12f;
constexpr float kReloadSeconds = 2.7f;  // as long as the controllers' reload
constexpr float kInspectSeconds = 2.5f;

AnimatorControllerDef weaponDef(const char* name, const char* reload, std::vector<const char*> aims,
                                bool slideLayer) {
    AnimatorControllerDef d;
    d.name = name;
    // Declared for every weapon, whether or not a transition reads them: the launcher has no "Aim
    // Scope 1" state, so that bool leaves it in Idle.
    for (const char* b : {"Aim", "Aim Scope 1", "Aim Scope 2", "Out Of Ammo Slider"})
        d.parameters.push_back({b, ParameterType::Bool});
    d.parameters.push_back({"Inspect", ParameterType::Trigger});

    AnimatorLayerDef base{"Base Layer", 1, "Idle"};
    base.states.push_back({"Idle", 2, true});
    for (const char* a : aims) {
        base.states.push_back({a, 2, true});
        base.transitions.push_back({"Idle", a, {{a, true}}});
        base.transitions.push_back({a, "Idle", {{a, false}}});
    }
    // dressGunFigure() tests for these names ("Fire", or a start of "Aim Fire") to give shots
    // their short blend, so a rename has to be made there too.
    std::vector<const char*> fires = {"Fire", "Aim Fire", "Aim Fire Scope 1", "Aim Fire Scope 2"};
    for (const char* f : fires) {
        base.states.push_back({f, kFireSeconds});
        // Only the way out is here. A shot fired while aiming ends in Idle and, with its aim bool
        // still set, goes on from there to the aimed idle.
        base.transitions.push_back({f, "Idle", {}, true, 1});
    }
    base.states.push_back({reload, kReloadSeconds});
    base.transitions.push_back({reload, "Idle", {}, true, 1});
    base.states.push_back({"Inspect", kInspectSeconds});
    base.transitions.push_back({"Inspect", "Idle", {}, true, 1});
    base.transitions.push_back({std::string(kAnyState), "Inspect", {{"Inspect", true}}});
    d.layers.push_back(base);

    if (slideLayer) {
        // Weight 0 until the pistol runs dry; the controller raises it to 1 and sets the bool.
        AnimatorLayerDef slide{"Slide", 0, "Slide Forward"};
        slide.states = {{"Slide Forward", 1, true}, {"Out Of Ammo Slider", 1, true}};
        slide.transitions = {
            {"Slide Forward", "Out Of Ammo Slider", {{"Out Of Ammo Slider", true}}},
            {"Out Of Ammo Slider", "Slide Forward", {{"Out Of Ammo Slider", false}}}};
        d.layers.push_back(slide);
    }
    return d;
}

}  // namespace

AnimatorControllerRef rifleAnimator() {
    static const AnimatorControllerRef c = AnimatorController::make(
        weaponDef("Rifle", "Reload Out Of Ammo", {"Aim", "Aim Scope 1", "Aim Scope 2"}, false));
    return c;
}
AnimatorControllerRef pistolAnimator() {
    static const AnimatorControllerRef c = AnimatorController::make(
        weaponDef("Pistol", "Reload Out Of Ammo", {"Aim", "Aim Scope 2"}, true));
    return c;
}
AnimatorControllerRef shotgunAnimator() {
    static const AnimatorControllerRef c = AnimatorController::make(
        weaponDef("Shotgun", "Reload Open", {"Aim", "Aim Scope 1", "Aim Scope 2"}, false));
    return c;
}
AnimatorControllerRef rocketAnimator() {
    static const AnimatorControllerRef c =
        AnimatorController::make(weaponDef("Rocket", "Reload", {"Aim"}, false));
    return c;
}

}  // namespace horde::scenes
