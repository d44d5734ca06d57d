// PlayerMovement: the body's frame step, jump and blows.
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "base/CombatFeed.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "weapons/Gun.h"
#include "zombies/Enemy.h"

namespace horde {

float PlayerMovement::blowFor(std::string_view tag) {
    if (tag == "zombie1") return 2;
    if (tag == "zombie2") return 4;
    if (tag == "zombie3") return 6;
    if (tag == "zombie4") return 12;
    if (tag == "zombie5") return 40;
    return 0;
}

void PlayerMovement::update() {
    const float dt = world().time().deltaTime();

    slider->setValue(health);
    fill->color = gradientHealthbar.evaluate(slider->normalizedValue());

    isGrounded = world().service<Physics>().checkSphere(groundCheck->position(), groundDistance,
                                                        groundMask, QueryTriggers::Ignore);

    if (!(health > 0)) sceneController->Die();

    if (isGrounded && velocity.y < 0) velocity.y = kLandingSpeed;

    speed = Gun::isAimingInt == 1 ? kAimingSpeed : MySpeed;

    const bool input = !(MoveAxis.x == 0 && MoveAxis.y == 0);
    if (isGrounded && input) {
        if (!walkingsound->isPlaying()) {
            walkingsound->play();
            anim->setBool("Walk", true);
        }
    } else if (walkingsound->isPlaying()) {
        walkingsound->pause();
        anim->setBool("Walk", false);
    }

    const GameObject& body = gameObject();
    const Vec3 move = (body.right() * MoveAxis.x + body.forward() * MoveAxis.y) * speed * dt;
    controller->move(move);

    velocity.y += gravity * dt;
    controller->move(velocity * dt);
}

void PlayerMovement::hashState(StateHasher& h) const {
    h.add(health);
    h.add(velocity);
    h.add(isGrounded);
}

void PlayerMovement::Jump() {
    // Still rising from a jump: the ground test at the feet may reach the floor for a few frames
    // after the launch, and a second launch then would lift the body higher.
    if (!isGrounded || velocity.y > 0) return;
    // A gravity set upwards in a scene would make the root imaginary; no jump then.
    velocity.y = std::sqrt(std::max(0.0f, jumpHeight * -2 * gravity));
}

void PlayerMovement::TakeDamage(float amount) { health -= amount; }

void PlayerMovement::onTriggerEnter(Collider& other) {
    const float blow = blowFor(other.gameObject().tag);
    if (blow == 0) return;
    health -= blow;
    // Where the striker stands, for the HUD's direction mark: the zombie whose hand this is
    // (the nearest object up from the volume with an Enemy), else the volume itself.
    GameObject* striker = &other.gameObject();
    for (GameObject* o = striker; o; o = o->parent())
        if (o->getComponent<Enemy>()) {
            striker = o;
            break;
        }
    world().service<CombatFeed>().playerStruck(striker->position());
    bloodPanelDamageIndicator->setActive(true);
}

}  // namespace horde
