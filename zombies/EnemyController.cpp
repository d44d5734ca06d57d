// EnemyController: the half-second behaviour loop.
#include "zombies/EnemyController.h"

#include <cmath>

#include "base/PlayerManager.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace horde {

void EnemyController::start() {
    agent = getComponent<NavAgent>();
    startRoutine(SlowUpdate(), "SlowUpdate");
}

void EnemyController::hashState(StateHasher& h) const {
    h.add(rotateTowardsPlayer);
    h.add(makingMovementSoundActiveBool);
    h.add(seeingthePlayer);
}

// Each pass sorts the player into one of three bands: beyond lookRadius the zombie idles, within
// it the zombie chases, and close to the agent's stopping distance it also attacks and turns. The
// wait comes first, so nothing is decided until one tick after start.
Routine EnemyController::SlowUpdate() {
    for (;;) {
        co_await WaitSeconds{kTickSeconds};
        // Fetched anew each tick, so a change of player is followed, and FaceTarget relies on it
        // having been set here.
        target = PlayerManager::instance->player;
        const Vec3 playerAt = target->position();
        const float d = distance(playerAt, gameObject().position());
        if (d <= lookRadius) {
            // Nothing in this loop lowers seeingthePlayer again, so losing and finding the player
            // does not repeat the sound.
            if (!seeingthePlayer && makeSounds) sound1();
            // The flag keeps the running clip from being restarted on every tick of a chase.
            if (!makingMovementSoundActiveBool && makeMovementSound) MakeMovementSound();
            anim->setBool("ChaseRun", true);
            agent->setDestination(playerAt);
            // The margin lets an agent that has halted slightly outside its stopping distance
            // still attack.
            if (d <= agent->stoppingDistance + kAttackMargin) {
                anim->setBool("AttackPlayer", true);
                FaceTarget();
            } else {
                anim->setBool("AttackPlayer", false);
            }
        } else {
            anim->setBool("ChaseRun", false);
            // Lowered so that the running sound can start again when the player comes back into
            // range.
            makingMovementSoundActiveBool = false;
            movementAudioSource->stop();
        }
    }
}

void EnemyController::FaceTarget() {
    if (!rotateTowardsPlayer) return;
    Vec3 direction = (target->position() - gameObject().position()).normalized();
    // Flattened after normalizing, so the length may be under 1: a player 3 m ahead and 4 m up
    // gives 0.6, which still carries the heading.
    direction.y = 0;
    // Straight above or below: no heading to turn to, so keep the present one (a look along a
    // zero vector would swing the zombie to face world forward).
    if (direction.sqrMagnitude() < 1e-8f) return;
    const Quat wanted = Quat::lookRotation(direction, Vec3::up());
    // The share of the remaining turn made by this one call, not a fixed angle.
    const float t = world().time().deltaTime() * kTurnRate;
    gameObject().setRotation(Quat::slerp(gameObject().rotation(), wanted, t));
}

void EnemyController::MakeMovementSound() {
    makingMovementSoundActiveBool = true;
    movementAudioSource->clip = zombieRunningSound;
    movementAudioSource->play();
}

void EnemyController::sound1() {
    seeingthePlayer = true;
    shortsoundsAudioSoiurce->clip = seeingThePlayer;
    shortsoundsAudioSoiurce->play();
}

void EnemyController::activateAttack() {
    need(attackColiderHand->getComponent<Collider>()).setEnabled(true);
}

void EnemyController::deactivateAttack() {
    // Enemy::Die calls this too, whether or not an attack is under way.
    need(attackColiderHand->getComponent<Collider>()).setEnabled(false);
}

}  // namespace horde
