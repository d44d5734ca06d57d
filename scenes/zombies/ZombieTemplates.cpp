// The zombie templates: one recipe filled from each kind's tuning row.
#include "scenes/zombies/ZombieTemplates.h"

#include <array>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/SoundClips.h"
#include "zombies/AnimAttack.h"
#include "zombies/Enemy.h"
#include "zombies/EnemyController.h"

namespace horde::scenes {

using tuning::ZombieKind;

AnimatorControllerRef zombieAnimations(const ZombieKind& k) {
    AnimatorControllerDef d;
    d.name = std::string(k.templateName) + "Animations";
    d.parameters = {{"ChaseRun", ParameterType::Bool, false},
                    {"AttackPlayer", ParameterType::Bool, false}};
    AnimatorLayerDef l;
    l.name = "Base Layer";
    l.defaultState = "Idle";
    const float swing = k.swingSeconds;
    l.states = {
        {"Idle", 2.0f, true},
        {"ChaseRun", 0.7f, true},
        // Leaving the swing by any way switches the hand off: a swing cut short (the player
        // out of reach, or out of sight) ends before its closing event, and a hand left on
        // would strike from a running zombie.
        {"AttackPlayer",
         swing,
         true,
         1,
         {{swing * tuning::kAttackOnAt, "activateAttack"},
          {swing * tuning::kAttackOffAt, "deactivateAttack"}},
         {"deactivateAttack"}},
        {"Z_FallingBack", tuning::kFallSeconds, false},
    };
    // Out of sight the zombie stops swinging even though "AttackPlayer" stays set until it is
    // back in range; it then runs first and swings once the flag holds again.
    l.transitions = {
        {"Idle", "ChaseRun", {{"ChaseRun", true}}},
        {"ChaseRun", "Idle", {{"ChaseRun", false}}},
        {"ChaseRun", "AttackPlayer", {{"AttackPlayer", true}}},
        {"AttackPlayer", "ChaseRun", {{"AttackPlayer", false}}},
        {"AttackPlayer", "Idle", {{"ChaseRun", false}}},
    };
    d.layers = {l};
    return AnimatorController::make(d);
}

namespace {

struct KindAssets {
    AnimatorControllerRef animations;
    AudioClipRef cry, run;
};

const KindAssets& assetsOf(const ZombieKind& k) {
    static const std::array<KindAssets, 5> all = [] {
        std::array<KindAssets, 5> a;
        for (const ZombieKind& z : tuning::kZombieKinds) {
            a[z.kind - 1] = {zombieAnimations(z), sounds::cry(z), sounds::run(z)};
        }
        return a;
    }();
    return all[k.kind - 1];
}

GameObject& buildZombie(World& w, const ZombieKind& k) {
    const KindAssets& assets = assetsOf(k);
    GameObject& z = w.createObject(k.templateName);
    z.layer = tuning::kZombieLayer;

    auto& agent = z.addComponent<NavAgent>();
    agent.speed = k.speed;
    agent.stoppingDistance = k.stoppingDistance;
    agent.acceleration = tuning::kZombieAcceleration;
    agent.angularSpeed = tuning::kZombieAngularSpeed;
    agent.radius = k.bodyRadius;
    agent.height = k.bodyHeight;
    auto& body = z.addComponent<RigidBody>();
    body.setMass(tuning::kZombieMass);
    body.setFreezeRotation(true);
    z.addComponent<CapsuleCollider>(k.bodyRadius, k.bodyHeight, Vec3{0, k.bodyHeight / 2, 0})
        .surface = Surface::Flesh;

    auto& controller = z.addComponent<EnemyController>();
    controller.lookRadius = k.lookRadius;
    controller.makeSounds = true;
    controller.makeMovementSound = true;
    controller.zombie2 = k.kind == 2;
    controller.zombie3 = k.kind == 3;
    controller.zombie4 = k.kind == 4;
    controller.zombie5 = k.kind == 5;
    auto& enemy = z.addComponent<Enemy>();
    enemy.health = k.health;
    enemy.damageToCountWhenWin = k.damageToCountWhenWin;

    auto& cry = w.createObject("CrySource", &z).addComponent<AudioSource>();
    auto& run = w.createObject("RunSource", &z).addComponent<AudioSource>();
    run.loop = true;
    controller.shortsoundsAudioSoiurce = cry;
    controller.movementAudioSource = run;
    controller.seeingThePlayer = assets.cry;
    controller.zombieRunningSound = assets.run;

    GameObject& model = w.createObject("Model", &z);
    auto& anim = model.addComponent<Animator>(assets.animations);
    auto& figure = model.addComponent<MeshRenderer>();
    dressZombieFigure(figure, k);
    controller.anim = anim;
    enemy.anim = anim;

    GameObject& hand = w.createObject("Hand", &model);
    hand.tag = k.blowTag;
    hand.layer = tuning::kZombieLayer;
    hand.setLocalPosition({0, k.bodyHeight * tuning::kAttackHandHeightShare,
                           k.stoppingDistance - tuning::kAttackHandInset});
    auto& volume = hand.addComponent<SphereCollider>(tuning::kAttackHandRadius);
    volume.setTrigger(true);
    volume.setEnabled(false);
    controller.attackColiderHand = hand;

    auto& relay = model.addComponent<AnimAttack>();
    relay.enemyController = controller;
    anim.bindEvent("activateAttack", relay, &AnimAttack::activateAttack);
    anim.bindEvent("deactivateAttack", relay, &AnimAttack::deactivateAttack);
    return z;
}

}  // namespace

void dressZombieFigure(MeshRenderer& figure, const tuning::ZombieKind& k) {
    figure.shape = MeshRenderer::Shape::Figure;
    figure.size = {k.bodyRadius * 2, k.bodyHeight, k.bodyRadius * 2};
    // The model stands on the object's origin; the stand-in of boxes is centred on this, so
    // that it stands on the ground too.
    figure.offset = {0, k.bodyHeight / 2, 0};
    figure.material = k.material;
    figure.model = "zombie" + std::to_string(k.kind);
    // Kinds slower than a brisk walk shamble when they chase; the rest run. Each entry also
    // says how the stand-in of boxes moves, for when the model's file cannot be read.
    using Motion = MeshRenderer::StandInMotion;
    const bool shambles = k.speed < tuning::kShambleBelowSpeed;
    figure.stateClips = {
        {.state = "Idle", .clip = "Idle", .standIn = Motion::Stand},
        {.state = "ChaseRun",
         .clip = shambles ? "Walk" : "ChaseRun",
         .standIn = shambles ? Motion::Walk : Motion::Run},
        {.state = "AttackPlayer", .clip = "AttackPlayer", .standIn = Motion::Attack},
        {.state = "Z_FallingBack",
         .clip = "Z_FallingBack",
         .loop = false,
         .sinkAfter = tuning::kSinkAfterSeconds,
         .sinkDepth = tuning::kSinkDepth,
         .sinkSeconds = tuning::kSinkSeconds,
         .standIn = Motion::Fall}};
    figure.crossFadeSeconds = tuning::kClipCrossFadeSeconds;
    figure.flinchDegrees = tuning::kFlinchDegrees;
}

Template zombieTemplate(int kind) {
    const ZombieKind* k = tuning::zombieKind(kind);
    if (!k) return {};
    return Template(k->templateName, [k](World& w) -> GameObject& { return buildZombie(w, *k); });
}

}  // namespace horde::scenes
