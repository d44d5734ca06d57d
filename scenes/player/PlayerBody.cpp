// The player's body recipe.
#include "scenes/player/PlayerBody.h"

#include "base/PlayerManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/BloodPanelDamageIndicator.h"
#include "scenes/SoundClips.h"
#include "scenes/player/BloodPulse.h"
#include "scenes/player/PlayerTuning.h"

namespace horde::scenes {

namespace {

// One controller is built on the first call and shared by later ones. Its single flag, Walk,
// drives both transitions, so the body returns to Idle as soon as the flag is cleared.
AnimatorControllerRef bodyAnimations() {
    static const AnimatorControllerRef c = [] {
        AnimatorControllerDef d;
        d.name = "PlayerBody";
        d.parameters = {{"Walk", ParameterType::Bool, false}};
        AnimatorLayerDef l;
        l.name = "Base Layer";
        l.states = {{"Idle", 2, true}, {"Walk", 0.8f, true}};
        l.transitions = {{"Idle", "Walk", {{"Walk", true}}}, {"Walk", "Idle", {{"Walk", false}}}};
        d.layers = {l};
        return AnimatorController::make(d);
    }();
    return c;
}

}  // namespace

// Builds the body and its camera under `parent` but the health bar and blood panel under `hud`, so
// the read-outs do not move with the player. The movement component is made early and its
// references are filled in as the later pieces come into being; the returned struct hands the same
// objects to the caller.
PlayerBody buildPlayerBody(World& w, GameObject* parent, GameObject& hud,
                           const Ref<SceneController>& sceneController, Vec3 position,
                           float yawDegrees) {
    using namespace tuning;
    PlayerBody out;
    w.service<Physics>().setLayerName(kPlayerLayer, "Player");

    GameObject& body = w.createObject("Player", parent);
    body.layer = kPlayerLayer;
    body.setPositionAndRotation(position, Quat::angleAxis(yawDegrees, Vec3::up()));
    // The capsule's centre is raised by half its height, which puts the body's origin at the
    // soles: `position` is therefore the point the player stands on, not the middle of the body.
    auto& cc = body.addComponent<CharacterController>(kPlayerRadius, kPlayerHeight,
                                                      Vec3{0, kPlayerHeight / 2, 0});
    auto& m = body.addComponent<PlayerMovement>();
    m.controller = cc;
    m.MySpeed = kPlayerWalkSpeed;
    m.gravity = kPlayerGravity;
    m.jumpHeight = kPlayerJumpHeight;
    m.groundDistance = kGroundCheckRadius;
    // A mask with the ground layer's bit alone, so the ground check is not met by the player's own
    // collider, which is on kPlayerLayer.
    m.groundMask = 1u << kGroundLayer;
    m.health = kPlayerHealth;
    m.sceneController = sceneController;
    m.anim = body.addComponent<Animator>(bodyAnimations());
    auto& steps = body.addComponent<AudioSource>();
    steps.clip = sounds::footsteps();
    steps.loop = true;
    m.walkingsound = steps;
    body.addComponent<PlayerManager>().player = body;

    // Left without an offset, so the check is centred on the body's origin, at the soles.
    GameObject& feet = w.createObject("GroundCheck", &body);
    m.groundCheck = feet;

    GameObject& holder = w.createObject("CameraHolder", &body);
    holder.setLocalPosition({0, kEyeHeight, 0});
    // Turned back by kLevelPitch, so a camera pitched by that same amount about the same axis
    // looks straight ahead. Changing one without the other tilts the resting view.
    holder.setLocalRotation(Quat::angleAxis(-MouseLook::kLevelPitch, Vec3::right()));
    GameObject& cam = w.createObject("PlayerCamera", &holder);
    cam.addComponent<Camera>().fieldOfView = kCameraFieldOfView;
    auto& look = cam.addComponent<MouseLook>();
    // The look component sits on the camera but also holds the body, which lies two levels above
    // it.
    look.playerBody = body;
    look.myMouseSensivity = kDefaultLookSensitivity;

    // Health bar: top left, on a dark ground; the fill is cut to the health's share of the bar
    // (the rig's read-out sets it) and the health number stands right of it.
    GameObject& bar = w.createObject("HealthBar", &hud);
    // Anchored and pivoted at the top left corner, so the bar spans 40 to 460 units across and 40
    // to 76 down whatever the canvas size.
    bar.addComponent<RectTransform>(
        RectTransform::Layout{{0, 1}, {0, 1}, {0, 1}, {40, -40}, {420, 36}});
    auto& ground = bar.addComponent<Image>();
    ground.color = kHealthGround;
    ground.raycastTarget = false;
    // Given the same kPlayerHealth as the movement component above, so bar and health start in
    // step. The blood pulse reads its depth and peak from this slider too.
    auto& slider = bar.addComponent<Slider>(
        Slider::Settings{kHealthBarMin, kHealthBarMax, false, kPlayerHealth});
    // A display, not a control: dragging it must not change the value shown.
    slider.interactable = false;
    GameObject& fillObject = w.createObject("HealthFill", &bar);
    fillObject.addComponent<RectTransform>(RectTransform::stretch(3));
    auto& fill = fillObject.addComponent<Image>();
    fill.raycastTarget = false;
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    m.slider = slider;
    m.fill = fill;
    m.gradientHealthbar = Gradient({{0, kHealthLow}, {0.5f, kHealthHalf}, {1, kHealthFull}});

    // Blood panel: a red vignette over the whole screen, hidden until a blow, pulsing with it.
    GameObject& blood = w.createObject("BloodPanel", &hud);
    blood.addComponent<RectTransform>(RectTransform::stretch());
    auto& tint = blood.addComponent<Image>();
    tint.color = {1, 1, 1, kBloodTint.a};  // the picture is the red; the pulse sets the alpha
    // This call also paints the deeper pictures, so that work is done while the player is built
    // rather than at the first blow.
    tint.sprite = BloodPulse::picture(0);
    tint.raycastTarget = false;
    blood.addComponent<BloodPanelDamageIndicator>().image = blood;
    auto& pulse = blood.addComponent<BloodPulse>();
    pulse.image = tint;
    pulse.healthBar = slider;
    // Hidden last, once the pulse has its image and health bar: showing the panel runs the pulse's
    // onEnable, which uses both at once.
    blood.setActive(false);
    m.bloodPanelDamageIndicator = blood;

    out.body = body;
    out.groundCheck = feet;
    out.cameraHolder = holder;
    out.camera = cam;
    out.healthBar = bar;
    out.bloodPanel = blood;
    out.movement = m;
    out.look = look;
    return out;
}

}  // namespace horde::scenes
