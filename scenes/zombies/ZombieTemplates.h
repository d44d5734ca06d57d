// The zombie object templates, one per kind, built from the zombie tuning table.
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::scenes {

// The model's state machine of a kind: states "Idle" (default), "ChaseRun" (bool ChaseRun),
// "AttackPlayer" (bool AttackPlayer; its events call activateAttack and deactivateAttack, and
// leaving it by any way calls deactivateAttack) and
// "Z_FallingBack" (entered only by Enemy's death, never left). Shared by the kind's zombies.
AnimatorControllerRef zombieAnimations(const tuning::ZombieKind& kind);

// Dresses `figure` as a zombie of `kind`: its box size and material (the figure drawn when the
// model cannot be loaded), its model and the clip of each animation state.
void dressZombieFigure(MeshRenderer& figure, const tuning::ZombieKind& kind);

// The template "Zombie<k>". Its tree:
//   Zombie<k>      EnemyController, Enemy, NavAgent, RigidBody, CapsuleCollider (layer Zombie)
//     CrySource    AudioSource of the cry
//     RunSource    AudioSource of the running loop (looping)
//     Model        Animator, AnimAttack, the figure's MeshRenderer
//       Hand       SphereCollider trigger tagged "zombie<k>", off until the swing turns it on
// An unknown kind gives an empty template (instantiating it is a missing reference).
Template zombieTemplate(int kind);

}  // namespace horde::scenes
