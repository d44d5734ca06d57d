// PlayerMovement: the player's body: walking, gravity and jump, health bar, zombie blows, death.
#pragma once

#include <string_view>

#include "levels/SceneController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace horde {

// On the body's root, beside its CharacterController. Every frame, in this order: health bar
// (slider value = health, fill colour from the gradient at the bar's fraction); ground test (a
// sphere of groundDistance at groundCheck against solid colliders of groundMask; trigger
// volumes are not ground); SceneController::Die while health <= 0 (every such frame, and the
// frame goes on); landing (grounded and falling: vertical speed -2 m/s); speed (3 m/s while a
// rifle aims, Gun::isAimingInt == 1, else MySpeed); footsteps ("Walk" and the footstep sound
// change only together: on while grounded with input, paused otherwise); walk by MoveAxis in
// the body's own right/forward frame; gravity; fall.
//
// Blows: a collider entering the body's volume takes health by the tag of its object:
// "zombie1" 2, "zombie2" 4, "zombie3" 6, "zombie4" 12, "zombie5" 40, and shows the blood panel;
// any other tag does nothing. Health is never raised here. Each blow is told to the world's
// CombatFeed with the striker's position (the nearest object from the volume up that carries
// an Enemy, else the volume's own).
class PlayerMovement : public Component {
public:
    Ref<Animator> anim{"anim"};  // the bool "Walk"
    Ref<CharacterController> controller{"controller"};
    float MySpeed = 0;                           // m/s, normal walking speed
    float gravity = -9.8f;                       // m/s²
    float jumpHeight = 2;                        // m
    Ref<GameObject> groundCheck{"groundCheck"};  // a point at the feet
    float groundDistance = 0.4f;                 // m
    LayerMask groundMask = 0;
    Ref<AudioSource> walkingsound{"walkingsound"};
    Ref<Slider> slider{"slider"};  // the health bar
    float health = 100;
    Ref<Image> fill{"fill"};     // the bar's fill, coloured by the gradient
    Gradient gradientHealthbar;  // colour by the bar's fraction, 0 at its minimum, 1 at its max
    Ref<GameObject> bloodPanelDamageIndicator{"bloodPanelDamageIndicator"};  // shown on every blow
    Ref<SceneController> sceneController{"sceneController"};
    Vec2 MoveAxis;  // x right, y forward, length at most 1; written every frame by the controls

    // From the ground: vertical speed sqrt(jumpHeight x -2 x gravity), about 6.26 m/s by
    // default (2 m high). In the air, or while still rising from a jump: nothing.
    void Jump();
    // Takes `amount` off health (no blood flash, no clamping).
    void TakeDamage(float amount);

    // Health a blow of a volume with this tag takes; 0 for a tag that is no zombie's blow.
    static float blowFor(std::string_view tag);
    static constexpr float kAimingSpeed = 3;    // m/s
    static constexpr float kLandingSpeed = -2;  // m/s, held while standing so the body stays down

    bool grounded() const { return isGrounded; }
    Vec3 fallVelocity() const { return velocity; }
    float currentSpeed() const { return speed; }

protected:
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void hashState(StateHasher& h) const override;

private:
    float speed = 0;
    bool isGrounded = false;
    Vec3 velocity;  // only y ever changes
};

}  // namespace horde
