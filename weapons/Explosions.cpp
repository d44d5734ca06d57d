// The shared blast of the missile and the grenade.
#include "weapons/Explosions.h"

#include <vector>

#include "base/CombatFeed.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "zombies/Enemy.h"

namespace horde::weapons {

void blast(GameObject& source, const Template& effect, float force, float radius, float damage,
           bool hurtZombies) {
    World& world = source.world();
    Vec3 centre = source.position();
    world.instantiate(effect, centre, source.rotation());
    CombatFeed& feed = world.service<CombatFeed>();
    feed.blast(centre);
    // Handles first: TakeDamage runs game code that removes parts of a dying zombie.
    std::vector<Ref<Collider>> found;
    for (Collider* c : world.service<Physics>().overlapSphere(centre, radius, kAllLayers))
        found.emplace_back(c);
    for (const Ref<Collider>& c : found) {
        if (!c) continue;
        GameObject& owner = c->gameObject();
        if (RigidBody* body = owner.getComponent<RigidBody>())
            body->addExplosionForce(force, centre, radius, 0, ForceMode::Force);
        if (hurtZombies)
            if (Enemy* found = owner.getComponent<Enemy>()) {
                Ref<Enemy> enemy(found);  // TakeDamage may end it
                const bool wasDead = enemy->dead();
                enemy->TakeDamage(damage);
                if (!wasDead) feed.zombieHit(enemy && enemy->dead());
            }
    }
    world.destroy(source);
}

}  // namespace horde::weapons
