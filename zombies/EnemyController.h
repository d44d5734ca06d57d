// EnemyController: a zombie's behaviour, twice a second: notice, chase and attack the player.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/navigation/NavAgent.h"

namespace horde {

// On the zombie's root with its NavAgent. Every 0.5 s of game time (first tick 0.5 s after the
// set-up) it measures the straight 3D distance d to PlayerManager::instance->player:
//   d <= lookRadius               chase: "ChaseRun" true, destination = player; the cry plays
//                                 once in the zombie's life, the running loop when not running;
//   d <= stoppingDistance + 0.6   also attack: "AttackPlayer" true and a turn towards the
//                                 player (else "AttackPlayer" false);
//   d >  lookRadius               "ChaseRun" false and the running loop off; "AttackPlayer" and
//                                 the destination stay as they were.
// No registered player, or a missing template part, ends the routine at the tick that needs
// it: the zombie stands idle from then on. Death (Enemy) clears rotateTowardsPlayer and stops
// the agent; the ticks go on until the zombie is removed.
class EnemyController : public Component {
public:
    float lookRadius = 10;       // m
    Ref<Animator> anim{"anim"};  // the model's state machine
    bool rotateTowardsPlayer = true;
    bool makeSounds = false;                                 // the cry may play
    Ref<GameObject> attackColiderHand{"attackColiderHand"};  // its collider is the attack volume
    bool makeMovementSound = false;                          // the running loop may play
    static inline float damagePower = 0;  // carried for the scenes; nothing reads it
    float mydamagePower = 0;              // carried for the scenes; nothing reads it
    Ref<AudioSource> shortsoundsAudioSoiurce{"shortsoundsAudioSoiurce"};  // plays the cry
    Ref<AudioSource> movementAudioSource{"movementAudioSource"};          // plays the running loop
    AudioClipRef zombieRunningSound;
    AudioClipRef seeingThePlayer;
    bool zombie2 = false, zombie3 = false, zombie4 = false, zombie5 = false;  // carried; unread

    // Switch the collider on `attackColiderHand` on and off (the attack animation's events).
    void activateAttack();
    void deactivateAttack();

    static constexpr double kTickSeconds = 0.5;
    static constexpr float kAttackMargin = 0.6f;  // m beyond the stopping distance
    static constexpr float kTurnRate = 5;         // fraction of the turn per second of frame

protected:
    void start() override;
    void hashState(StateHasher& h) const override;

private:
    Routine SlowUpdate();
    void FaceTarget();
    void MakeMovementSound();
    void sound1();

    Ref<GameObject> target{"target"};
    Ref<NavAgent> agent{"agent"};
    bool makingMovementSoundActiveBool = false;
    bool seeingthePlayer = false;
};

}  // namespace horde
