// Far steering with the game's zombies on real Bullet and Detour: the zombies far from the player
// steer once every few frames, yet the fight at the player is the same as with every zombie
// steering every frame, and a run repeats itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/PlayerManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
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
#include "zombies/Enemy.h"

namespace horde {
namespace {

constexpr int kNear = 8;  // kinds 1 to 4 in a ring 3 m from the player
constexpr int kFar = 30;  // kind 5 (it sees 40 m), 30 to 38 m away
constexpr int kFrames = 60 * 6;

struct Fight {
    std::vector<Vec3> nearPlaces;     // every near zombie, every frame
    std::vector<float> health;        // the player's, every frame
    std::vector<int> swinging;        // near zombies in the attack state, every frame
    std::vector<Vec3> farEnd;         // where the far zombies are at the end
    float farStart = 0, farLast = 0;  // their mean distance to the player, first and last frame
    int mostFar = 0;                  // the most zombies steering as far ones in a frame
    uint64_t hash = 0;
};

// A flat 100 m x 40 m ground, the game's player body standing at the origin, eight zombies
// about to strike and thirty brutes coming from 30 m and more away. The player's health is put
// back to full once it falls below half, the same way in every run.
Fight fight(int farEvery) {
    resetGameStatics();
    SceneRegistry scenes;
    scenes.add("Field", [](World& w) {
        maps::configureNavigation(w);
        maps::configureLayers(w, tuning::kPlayerLayer);
        GameObject& ground = w.createObject("Ground");
        ground.layer = maps::kGeometryLayer;
        ground.setPosition({30, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3{100, 1, 40});
        GameObject& hud = w.createObject("HUD");
        hud.addComponent<Canvas>();
        scenes::buildPlayerBody(w, nullptr, hud, {}, {0, 0.05f, 0}, 0);
        for (int i = 0; i < kNear; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kNear;
            w.instantiate(scenes::zombieTemplate(i % 4 + 1), {3 * std::sin(a), 0, 3 * std::cos(a)},
                          Quat::identity());
        }
        for (int i = 0; i < kFar; ++i)
            w.instantiate(scenes::zombieTemplate(5),
                          {30.0f + 2.0f * static_cast<float>(i % 5), 0,
                           -9.0f + 3.0f * static_cast<float>(i / 5)},
                          Quat::identity());
    });
    std::unique_ptr<Store> store = Store::inMemory();
    World world(scenes, *store);
    Navigation& nav = world.service<Navigation>();
    nav.setFarSteering(Navigation::kFarSteeringDistance, farEvery);
    EXPECT_TRUE(world.openScene("Field"));
    EXPECT_TRUE(nav.hasMesh());
    GameObject& player = need(need(PlayerManager::instance.get()).player.get());
    PlayerMovement& body = need(player.getComponent<PlayerMovement>());
    std::vector<Enemy*> near, far;
    for (Enemy* e : world.findObjectsOfType<Enemy>())
        (e->gameObject().position().x < 10 ? near : far).push_back(e);
    EXPECT_EQ(near.size(), size_t(kNear));
    EXPECT_EQ(far.size(), size_t(kFar));
    auto farMean = [&] {
        float sum = 0;
        for (Enemy* e : far) sum += distance(e->gameObject().position(), player.position());
        return sum / kFar;
    };

    Fight r;
    r.farStart = farMean();
    for (int frame = 0; frame < kFrames; ++frame) {
        if (body.health < tuning::kPlayerHealth / 2) body.health = tuning::kPlayerHealth;
        world.step();
        int swinging = 0;
        for (Enemy* e : near) {
            r.nearPlaces.push_back(e->gameObject().position());
            swinging += e->anim->currentState(0) == "AttackPlayer";
        }
        r.health.push_back(body.health);
        r.swinging.push_back(swinging);
        r.mostFar = std::max(r.mostFar, nav.farAgents());
    }
    r.farLast = farMean();
    for (Enemy* e : far) r.farEnd.push_back(e->gameObject().position());
    r.hash = world.stateHash();
    return r;
}

TEST(FarSteering, FarZombiesSteerLessOftenWhileTheFightAtThePlayerStaysTheSame) {
    const Fight every = fight(1);  // every zombie steers every frame
    const Fight lod = fight(Navigation::kFarSteeringEvery);
    const Fight again = fight(Navigation::kFarSteeringEvery);

    // The fight happened: the near zombies swung and the player took blows.
    int swingFrames = 0, blows = 0;
    for (size_t f = 0; f < every.health.size(); ++f) {
        swingFrames += every.swinging[f];
        if (f > 0 && every.health[f] < every.health[f - 1]) ++blows;
    }
    EXPECT_GT(swingFrames, 200);
    EXPECT_GT(blows, 3);

    // ... and it is the same, frame by frame, with far steering on.
    EXPECT_EQ(lod.nearPlaces, every.nearPlaces);
    EXPECT_EQ(lod.health, every.health);
    EXPECT_EQ(lod.swinging, every.swinging);

    // The brutes steered as far ones, came on at their pace all the same and never got near.
    EXPECT_EQ(every.mostFar, kFar);  // far by distance either way
    EXPECT_EQ(lod.mostFar, kFar);
    EXPECT_GT(lod.farStart - lod.farLast, 9.0f);
    EXPECT_NEAR(lod.farLast, every.farLast, 0.5f);
    EXPECT_GT(lod.farLast, 12.0f);
    ASSERT_EQ(lod.farEnd.size(), every.farEnd.size());
    for (size_t i = 0; i < lod.farEnd.size(); ++i)
        EXPECT_LT(distance(lod.farEnd[i], every.farEnd[i]), 2.0f) << i;

    // The same seed gives the same run.
    EXPECT_EQ(again.hash, lod.hash);
    EXPECT_EQ(again.farEnd, lod.farEnd);
}

}  // namespace
}  // namespace horde
