// Particle effects: play, stop, duration and the lifetime of particles after a stop.
#include <gtest/gtest.h>

#include <string>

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

// The renderer draws effects() in creation order. A shot adds an effect at the end of the list
// without sweeping it; what was destroyed meanwhile must still be left out, and an effect woken
// late (its object inactive at first) still goes in its place among the others.
TEST(Particles, EffectsStayInCreationOrderWithGoneOnesLeftOut) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World world(scenes, *store, test::strictWorld());
    auto names = [&world] {
        std::string out;
        for (ParticleEffect* e : world.service<Particles>().effects())
            out += (out.empty() ? "" : " ") + e->gameObject().name;
        return out;
    };
    auto make = [&world](const char* name, bool active = true) -> GameObject& {
        GameObject& o = world.createObject(name);
        o.setActive(active);
        auto& fx = o.addComponent<ParticleEffect>();
        fx.loop = true;
        fx.playOnAwake = true;  // the inactive one plays once woken
        fx.play();
        return o;
    };
    GameObject& late = make("Late", false);  // made first, woken last
    GameObject& a = make("A");
    make("B");
    EXPECT_EQ(names(), "A B");
    world.destroy(a);
    world.step();
    GameObject& c = make("C");
    GameObject& d = make("D");
    world.destroy(c);
    world.step();  // C goes at the end of this frame, after the sweep
    // E is added behind gone entries (C) that no advance swept yet.
    GameObject& e = make("E");
    EXPECT_EQ(names(), "B D E");
    world.destroy(e);
    world.step();  // E gone at the end of the list, not swept yet
    late.setActive(true);
    EXPECT_EQ(names(), "Late B D");
    make("F");
    EXPECT_EQ(names(), "Late B D F");
    world.destroy(d);
    world.step();
    world.step();
    EXPECT_EQ(names(), "Late B F");
    // Every one left is still advanced by the service's step.
    for (ParticleEffect* fx : world.service<Particles>().effects()) {
        EXPECT_TRUE(fx->isPlaying());
        EXPECT_GT(fx->time(), 0);
    }
}
