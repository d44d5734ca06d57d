// Particle effects: play, stop, duration and the lifetime of particles after a stop.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

TEST(Particles, EffectsPlayForTheirDurationStopAtOnceAndLoopUntilStopped) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World world(scenes, *store, test::strictWorld());
    auto& flash = world.createObject("Flash").addComponent<ParticleEffect>();
    flash.duration = 0.1f;
    flash.startLifetime = 0.2f;
    auto& smoke = world.createObject("Smoke").addComponent<ParticleEffect>();
    smoke.loop = true;

    EXPECT_FALSE(flash.isPlaying());
    flash.play();
    smoke.play();
    world.runFor(0.05);
    flash.play();  // already playing: carries on
    world.runFor(0.06);
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_TRUE(flash.isAlive());  // its last particles are still out
    world.runFor(0.25);
    EXPECT_FALSE(flash.isAlive());

    world.runFor(5);
    EXPECT_TRUE(smoke.isPlaying());
    smoke.stop();
    EXPECT_FALSE(smoke.isPlaying());
    smoke.play();
    smoke.gameObject().setActive(false);  // hiding the object stops and clears it
    EXPECT_FALSE(smoke.isAlive());
    EXPECT_EQ(world.service<Particles>().effects().size(), 2u);
}
