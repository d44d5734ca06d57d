// The zombie templates' attack volumes in a crowd on real Bullet and Detour: a hand is live only
// while its zombie is in the attack state, however the swing ends, and it meets the player, not
// the zombies crowding round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/PlayerManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "scenes/player/PlayerBody.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "tests/StrictWorld.h"
#include "zombies/Enemy.h"

namespace horde {
namespace {

constexpr int kZombies = 30;  // six of each kind

struct Zombie {
    Animator* anim;
    Collider* hand;
};

// Counts the zombie hands that enter its object's volumes.
class HandsIn : public Component {
public:
    int hands = 0;

protected:
    void onTriggerEnter(Collider& other) override { hands += other.gameObject().name == "Hand"; }
};

// A flat 60 m ground, the game's player body and thirty zombies of the five kinds in a ring 12 m
// out. The player stands for 2 s, then runs 5 m in 1 s, to and fro, so that the crowd keeps
// closing in, swinging, and being left out of reach mid-swing; its health is put back each
// frame. Hands reach the player; none enters a zombie, however close the crowd stands.
TEST(ZombieHands, AHandIsLiveOnlyWhileItsZombieIsInTheAttackState) {
    resetGameStatics();
    SceneRegistry scenes;
    scenes.add("Crowd", [](World& w) {
        maps::configureNavigation(w);
        maps::configureLayers(w, tuning::kPlayerLayer);
        GameObject& ground = w.createObject("Ground");
        ground.layer = maps::kGeometryLayer;
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3{60, 1, 60});
        GameObject& hud = w.createObject("HUD");
        hud.addComponent<Canvas>();
        scenes::buildPlayerBody(w, nullptr, hud, {}, {0, 0.05f, 0}, 0);
        for (int i = 0; i < kZombies; ++i) {
            const float a = 6.2831853f * i / kZombies;
            w.instantiate(scenes::zombieTemplate(i % 5 + 1),
                          {12 * std::sin(a), 0, 12 * std::cos(a)}, Quat::identity());
        }
    });
    std::unique_ptr<Store> store = Store::inMemory();
    World world(scenes, *store, test::strictWorld());
    ASSERT_TRUE(world.openScene("Crowd"));
    ASSERT_TRUE(world.service<Navigation>().hasMesh());
    GameObject& player = need(need(PlayerManager::instance.get()).player.get());
    PlayerMovement& body = need(player.getComponent<PlayerMovement>());
    HandsIn& atPlayer = player.addComponent<HandsIn>();
    std::vector<HandsIn*> atZombies;
    for (Enemy* e : world.findObjectsOfType<Enemy>())
        atZombies.push_back(&e->gameObject().addComponent<HandsIn>());

    std::vector<Zombie> zombies;
    for (Enemy* e : world.findObjectsOfType<Enemy>())
        zombies.push_back({e->anim.get(),
                           need(e->anim->gameObject().findChild("Hand")).getComponent<Collider>()});
    ASSERT_EQ(zombies.size(), size_t(kZombies));

    int swingingFrames = 0, liveInSwing = 0, outOfSwing = 0, liveOutOfSwing = 0, cutShort = 0;
    std::vector<bool> wasLive(zombies.size(), false);
    float x = 0, dir = 1;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (frame % 180 >= 120) x += dir * 5.0f / 60;  // 2 s standing, 1 s running 5 m
        if (frame % 180 == 179) dir = -dir;
        player.setPosition({x, 0.05f, 0});
        body.health = tuning::kPlayerHealth;
        world.step();
        for (size_t i = 0; i < zombies.size(); ++i) {
            const bool swinging = zombies[i].anim->currentState(0) == "AttackPlayer";
            const bool live = zombies[i].hand->enabled();
            if (swinging) {
                ++swingingFrames;
                liveInSwing += live;
            } else {
                ++outOfSwing;
                liveOutOfSwing += live;
                cutShort += wasLive[i];  // it left the swing while the hand was on
            }
            wasLive[i] = swinging && live;
        }
    }
    // The crowd did what the case is about: it swung, struck, and was cut short mid-swing.
    EXPECT_GT(swingingFrames, 3000);
    EXPECT_GT(liveInSwing, 800);
    EXPECT_GT(cutShort, 10) << "too few swings ended early for the case to show anything";
    EXPECT_EQ(liveOutOfSwing, 0) << "of " << outOfSwing << " zombie frames out of the swing";
    EXPECT_GT(atPlayer.hands, 20);
    int inZombies = 0;
    for (HandsIn* h : atZombies) inZombies += h->hands;
    EXPECT_EQ(inZombies, 0);
}

}  // namespace
}  // namespace horde
