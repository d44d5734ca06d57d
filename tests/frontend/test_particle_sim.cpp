// The styled effects' particles, moved headless over real physics: a shot's impact shows the
// surface it hit, blood leaves a pool on the ground after its effect is gone, the blast throws a
// ring on the ground and a light that fades, the rocket's smoke stays behind it as a trail and a
// shot's tracer races off down the barrel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ParticleFx.h"
#include "frontend/ParticleSim.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "scenes/maps/MapData.h"
#include "scenes/weapons/EffectStyles.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/StrictWorld.h"
#include "weapons/WeaponParts.h"

using namespace horde;
using namespace horde::frontend;

namespace {

struct Fixture {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    World& w;
    ParticleSim sim;
    Fixture() : world(make(scenes, *store)), w(*world) {}
    // A scene of one slab of ground whose top is at y = 0.
    static std::unique_ptr<World> make(SceneRegistry& scenes, Store& store) {
        scenes.add("Yard", [](World& w) {
            GameObject& ground = w.createObject("Ground");
            ground.setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>(Vec3{100, 1, 100}).surface = Surface::Dust;
        });
        auto w = std::make_unique<World>(scenes, store, test::strictWorld());
        EXPECT_TRUE(w->openScene("Yard"));
        return w;
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            w.runFor(1.0 / 60);
            sim.update(w);
        }
    }
    // The game's shot from (0, 1, 0) straight ahead: its impact played once (`once`) or, as a
    // weapon without the looks does, a copy of the effect's template.
    bool shoot(bool once = true) {
        return weapons::resolveShot(w, Ray{{0, 1, 0}, Vec3::forward()}, 50, 10, 0,
                                    scenes::impactEffectTemplate(), scenes::bloodEffectTemplate(),
                                    once ? scenes::impactEffectLook() : nullptr,
                                    once ? scenes::bloodEffectLook() : nullptr);
    }
    // Particles out now, of the sprite (and, with `flat`, lying on the ground) asked.
    int count(ParticleSprite sprite, int flat = -1) const {
        int n = 0;
        for (const auto& [k, e] : sim.emitters())
            for (const Particle& p : e.particles) {
                const ParticleLayer& l = e.style.layers[p.layer];
                if (l.sprite == sprite && (flat < 0 || l.flat == bool(flat))) ++n;
            }
        return n;
    }
};

// A shot at a wall of each surface: what flies off tells what it hit (the impact's style is the
// one for the collider's surface, told by the shot itself).
TEST(ParticleSim, AShotsImpactShowsTheSurfaceItHit) {
    struct Case {
        Surface surface;
        ParticleSprite shows;  // a sprite the impact throws
        ParticleSprite never;  // and one it does not
    } cases[] = {
        {Surface::Metal, ParticleSprite::Streak, ParticleSprite::Chunk},  // sparks
        {Surface::Wood, ParticleSprite::Chunk, ParticleSprite::Streak},   // splinters
        {Surface::Dust, ParticleSprite::Puff, ParticleSprite::Streak},    // dust
        {Surface::Water, ParticleSprite::Soft, ParticleSprite::Chunk},    // a splash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.surface));
        Fixture f;
        GameObject& wall = f.w.createObject("Wall");
        wall.setPosition({0, 1, 5});
        wall.addComponent<BoxCollider>(Vec3{4, 2, 0.5f}).surface = c.surface;
        f.run(1.0 / 60);
        ASSERT_TRUE(f.shoot());
        f.run(2.0 / 60);
        EXPECT_GT(f.count(c.shows), 0);
        EXPECT_EQ(f.count(c.never), 0);
        // They come off the face the shot struck, towards the shooter.
        for (const auto& [k, e] : f.sim.emitters())
            for (const Particle& p : e.particles) EXPECT_LT(p.position.z, 4.76f);
    }
    // Every solid of the maps is made of something.
    for (const char* m : {"ground", "wall", "building", "trunk", "road", "metal", "wood", "rock"})
        EXPECT_NE(maps::surfaceOf(m), Surface::Default) << m;
    EXPECT_EQ(maps::surfaceOf("metal"), Surface::Metal);
    EXPECT_EQ(maps::surfaceOf("trunk"), Surface::Wood);
}

// A shot's impact is played once by the service with no object: the same shot in a second
// world makes a copy of the effect's template instead, and frame after frame the two worlds
// draw the same list (an effect object made between two shots in its place between them) and
// the same particles, at the hit point with the metal's look, till the impact is gone at
// 0.3 s, just as the copy is; a new scene clears what is out.
TEST(ParticleSim, AShotsImpactPlaysOnceWithNoObjectAndLooksAsItsEffectObjectWould) {
    Fixture once, copy;
    for (Fixture* f : {&once, &copy}) {
        GameObject& wall = f->w.createObject("Wall");
        wall.setPosition({0, 1, 5});
        wall.addComponent<BoxCollider>(Vec3{4, 2, 0.5f}).surface = Surface::Metal;
        f->run(1.0 / 60);
    }
    const size_t objects = once.w.objectCount();
    const uint64_t hash = once.w.stateHash();
    ASSERT_TRUE(once.shoot(true));
    ASSERT_TRUE(copy.shoot(false));
    EXPECT_EQ(once.w.objectCount(), objects);
    EXPECT_EQ(once.w.stateHash(), hash);
    EXPECT_EQ(once.w.find("BulletImpact"), nullptr);
    ASSERT_NE(copy.w.find("BulletImpact"), nullptr);
    Particles& played = once.w.service<Particles>();
    ASSERT_EQ(played.oneShots().size(), 1u);
    const ParticleStyle& metal = scenes::impactEffectLook()->styleFor(Surface::Metal);
    ASSERT_FALSE(metal.layers.sharedWith(scenes::impactStyle().layers));

    auto drawnList = [](Fixture& f) {
        std::vector<std::pair<uint64_t, bool>> out;  // order, playing
        for (const Particles::Drawn& d : f.w.service<Particles>().drawn())
            out.emplace_back(d.order, d.playing);
        return out;
    };
    auto particles = [](const Fixture& f) {
        std::vector<std::array<float, 4>> out;  // emitter, where
        for (const auto& [key, e] : f.sim.emitters())
            for (const Particle& p : e.particles)
                out.push_back({float(key), p.position.x, p.position.y, p.position.z});
        std::sort(out.begin(), out.end());
        return out;
    };
    auto copies = [](Fixture& f) {
        size_t n = 0;
        for (ParticleEffect* fx : f.w.findObjectsOfType<ParticleEffect>())
            n += fx->gameObject().name == "BulletImpact";
        return n;
    };
    for (int frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 3) {  // an effect object made between the first shot and the second
            for (Fixture* f : {&once, &copy})
                f->w.instantiate(scenes::bloodEffectTemplate(), {2, 1, 3}, Quat::identity());
        }
        if (frame == 5) {
            ASSERT_TRUE(once.shoot(true));
            ASSERT_TRUE(copy.shoot(false));
        }
        once.run(1.0 / 60);
        copy.run(1.0 / 60);
        // Each impact is out for the 0.3 s (18 frames) after its shot, and then gone.
        const size_t out = size_t(frame < 18) + size_t(frame >= 5 && frame < 22);
        EXPECT_EQ(played.oneShots().size(), out);
        EXPECT_EQ(copies(copy), out);
        EXPECT_EQ(once.w.objectCount(), objects + 1 * (frame >= 3));  // the blood effect only
        EXPECT_EQ(drawnList(once), drawnList(copy));
        EXPECT_EQ(particles(once), particles(copy));
        for (const Particles::OneShot& shot : played.oneShots()) {
            EXPECT_NEAR(shot.position.z, 4.75f, 1e-4f);
            EXPECT_NEAR(shot.position.y, 1, 1e-4f);
            EXPECT_TRUE(once.sim.emitters().at(shot.order).style.layers.sharedWith(metal.layers));
        }
    }
    EXPECT_GT(once.sim.count(), 0u);  // the sparks and dust outlive their impacts

    ASSERT_TRUE(once.shoot(true));
    const uint64_t scene = played.sceneSerial();
    ASSERT_TRUE(once.w.openScene("Yard"));
    EXPECT_NE(played.sceneSerial(), scene);
    EXPECT_TRUE(played.oneShots().empty());
    EXPECT_TRUE(played.drawn().empty());
}

// A shot's effect reads its look from the one made for the process: every impact and every blood
// effect, and the window's emitter drawing it, share the looks' layers and the table by surface
// instead of copying them shot after shot. A change to a copy's layers gives it a list of its
// own and leaves the shared look as it was.
TEST(ParticleSim, ShotsShareTheirEffectsLooksAndAChangedCopyKeepsItsOwn) {
    Fixture f;
    GameObject& wall = f.w.createObject("Wall");
    wall.setPosition({0, 1, 5});
    wall.addComponent<BoxCollider>(Vec3{4, 2, 0.5f}).surface = Surface::Metal;
    f.run(1.0 / 60);
    for (int shot = 0; shot < 2; ++shot) ASSERT_TRUE(f.shoot());
    for (int i = 0; i < 2; ++i)
        f.w.instantiate(scenes::bloodEffectTemplate(), {1, 1.3f, 3}, Quat::identity());
    f.run(1.0 / 60);
    const ParticleStyle& metal = [] {
        for (const auto& [surface, style] : *scenes::impactStylesBySurface())
            if (surface == Surface::Metal) return style;
        return scenes::impactStyle();
    }();
    // The shots' impacts are played once in the service; the blood effects are objects.
    int impacts = 0, bloods = 0;
    for (const Particles::OneShot& shot : f.w.service<Particles>().oneShots()) {
        impacts += 1;
        EXPECT_EQ(shot.look->surfaceStyles, scenes::impactStylesBySurface());
        const ParticleStyle& style = shot.look->styleFor(shot.surface);
        EXPECT_TRUE(style.layers.sharedWith(metal.layers));
        EXPECT_TRUE(f.sim.emitters().at(shot.order).style.layers.sharedWith(style.layers));
    }
    for (ParticleEffect* fx : f.w.findObjectsOfType<ParticleEffect>()) {
        SCOPED_TRACE(fx->gameObject().name);
        bloods += fx->gameObject().name == "BloodImpact";
        EXPECT_TRUE(fx->activeStyle().layers.sharedWith(scenes::bloodStyle().layers));
        const auto& e = f.sim.emitters().at(fx->gameObject().creationOrder());
        EXPECT_TRUE(e.style.layers.sharedWith(fx->activeStyle().layers));
    }
    EXPECT_EQ(impacts, 2);
    EXPECT_EQ(bloods, 2);

    struct Change {
        const char* what;
        void (*apply)(ParticleStyle&);
    } changes[] = {
        {"a layer edited", [](ParticleStyle& s) { s.layers.edit(0).gravity = -3; }},
        {"a layer added", [](ParticleStyle& s) { s.layers.push_back(ParticleLayer{}); }},
        {"the layers replaced", [](ParticleStyle& s) { s.layers = {ParticleLayer{}}; }},
    };
    const ParticleStyle& shared = scenes::bloodStyle();
    const size_t layers = shared.layers.size();
    const float gravity = shared.layers[0].gravity;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ParticleStyle copy = shared;
        ASSERT_TRUE(copy.layers.sharedWith(shared.layers));
        c.apply(copy);
        EXPECT_FALSE(copy.layers.sharedWith(shared.layers));
        EXPECT_EQ(shared.layers.size(), layers);
        EXPECT_EQ(shared.layers[0].gravity, gravity);
        EXPECT_TRUE(copy.layers.size() != layers || copy.layers[0].gravity != gravity);
    }
    ParticleStyle none;
    EXPECT_TRUE(none.layers.empty());
    EXPECT_EQ(none.layers.begin(), none.layers.end());
    none.layers.push_back(ParticleLayer{});
    EXPECT_EQ(none.layers.size(), 1u);
}

// Blood on a hit: a spray that falls, a mark for the figure there, and a pool lying flat on the
// ground below the hit that stays seconds after the effect's object (gone at 0.3 s).
TEST(ParticleSim, BloodLeavesAPoolOnTheGroundThatOutlivesItsEffect) {
    Fixture f;
    GameObject& fx = f.w.instantiate(scenes::bloodEffectTemplate(), {1, 1.3f, 3},
                                     Quat::lookRotation(Vec3::back()));
    f.w.destroy(fx, weapons::kImpactEffectSeconds);
    f.w.runFor(1.0 / 60);
    f.sim.update(f.w);
    ASSERT_EQ(f.sim.marks().size(), 1u);
    EXPECT_NEAR(f.sim.marks()[0].point.y, 1.3f, 1e-4f);
    EXPECT_GT(f.count(ParticleSprite::Splat, 0), 5);  // the drops
    f.run(0.3);
    EXPECT_TRUE(f.sim.marks().empty());  // told once
    f.run(1.0);
    EXPECT_TRUE(f.w.findObjectsOfType<ParticleEffect>().empty());
    EXPECT_EQ(f.count(ParticleSprite::Splat, 0), 0);  // the drops are gone
    ASSERT_EQ(f.count(ParticleSprite::Splat, 1), 1);
    for (const auto& [k, e] : f.sim.emitters())
        for (const Particle& p : e.particles) {
            EXPECT_NEAR(p.flatAt.y, 0.0f, 0.05f);  // on the ground, not at the hit
            EXPECT_NEAR(p.flatAt.x, 1, 0.25f);
            EXPECT_NEAR(p.flatAt.z, 3, 0.25f);
        }
    f.run(10);
    EXPECT_EQ(f.sim.count(), 0u);  // and then it is gone too
    EXPECT_TRUE(f.sim.emitters().empty());
    // A restart of the scene takes away whatever is still out.
    f.w.instantiate(scenes::bloodEffectTemplate(), {1, 1.3f, 3}, Quat::identity());
    f.run(0.5);
    EXPECT_GT(f.sim.count(), 0u);
    f.w.reloadScene();
    f.run(1.0 / 60);
    EXPECT_EQ(f.sim.count(), 0u);
}

// The blast: fire, smoke and debris out, a ring on the ground below it, a strong light that
// fades within its 0.6 s, and debris that falls back.
TEST(ParticleSim, TheBlastThrowsARingOnTheGroundAndALightThatFades) {
    Fixture f;
    f.w.instantiate(scenes::explosionEffectTemplate(), {0, 1.5f, 6}, Quat::identity());
    f.run(2.0 / 60);
    for (ParticleSprite s : {ParticleSprite::Flare, ParticleSprite::Puff, ParticleSprite::Chunk,
                             ParticleSprite::Streak})
        EXPECT_GT(f.count(s), 0) << int(s);
    ASSERT_EQ(f.count(ParticleSprite::Ring, 1), 1);
    for (const auto& [k, e] : f.sim.emitters()) {
        for (const Particle& p : e.particles) {
            if (e.style.layers[p.layer].sprite == ParticleSprite::Ring) {
                EXPECT_NEAR(p.flatAt.y, 0.0f, 0.05f);
            }
        }
    }
    ASSERT_EQ(f.sim.lights().size(), 1u);
    const float early = f.sim.lights()[0].color.r;
    EXPECT_GT(early, 3.0f);
    EXPECT_GT(f.sim.lights()[0].radius, 10.0f);
    f.run(0.3);
    ASSERT_EQ(f.sim.lights().size(), 1u);
    EXPECT_LT(f.sim.lights()[0].color.r, early * 0.6f);
    f.run(0.35);
    EXPECT_TRUE(f.sim.lights().empty());
    EXPECT_EQ(f.count(ParticleSprite::Ring), 0);  // the ring has run out
    f.run(1.2);
    EXPECT_EQ(f.count(ParticleSprite::Chunk), 0);  // the debris has come down
    EXPECT_LT(f.sim.count(), ParticleSim::kMaxParticles);
}

// The rocket's smoke stays where it was let out: after 0.5 s of flight along +x the trail
// stretches back over the way it flew, not in a clump behind the rocket.
TEST(ParticleSim, TheRocketsSmokeHangsBehindItAsATrail) {
    Fixture f;
    GameObject& rocket = f.w.createObject("Rocket");
    rocket.setPositionAndRotation({0, 2, 0}, Quat::lookRotation(Vec3::right()));
    auto& smoke = rocket.addComponent<ParticleEffect>();
    smoke.loop = true;
    smoke.style = scenes::rocketSmokeStyle();
    smoke.play();
    for (int i = 0; i < 30; ++i) {
        rocket.setPosition({20.0f * float(i) / 60, 2, 0});
        f.w.runFor(1.0 / 60);
        f.sim.update(f.w);
    }
    float lo = 1e9f, hi = -1e9f;
    for (const auto& [k, e] : f.sim.emitters())
        for (const Particle& p : e.particles)
            lo = std::min(lo, p.position.x), hi = std::max(hi, p.position.x);
    EXPECT_LT(lo, 2.0f);
    EXPECT_GT(hi, 8.0f);
    EXPECT_GT(f.count(ParticleSprite::Puff), 20);
}

// A rifle's shot: the flash at the muzzle, its short light, and a tracer flying down the
// barrel's line, drawn among the world (not with the gun).
TEST(ParticleSim, AShotFlashesWithALightAndSendsATracerDownTheBarrel) {
    Fixture f;
    GameObject& muzzle = f.w.createObject("Muzzle");
    muzzle.layer = 12;
    muzzle.setPositionAndRotation({0, 1.5f, 0}, Quat::identity());
    auto& flash = muzzle.addComponent<ParticleEffect>();
    flash.duration = 0.05f;
    flash.style = scenes::muzzleFlashStyle(tuning::GunKind::Rifle);
    flash.play();
    f.run(2.0 / 60);
    EXPECT_EQ(f.sim.lights().size(), 1u);
    int tracers = 0;
    for (const auto& [k, e] : f.sim.emitters())
        for (const Particle& p : e.particles) {
            const ParticleLayer& l = e.style.layers[p.layer];
            if (l.sprite != ParticleSprite::Streak) continue;
            ++tracers;
            EXPECT_TRUE(l.world);
            EXPECT_GT(p.position.z, 4.0f);
            EXPECT_NEAR(p.position.x, 0, 0.3f);
        }
    EXPECT_EQ(tracers, 1);
    EXPECT_GT(f.count(ParticleSprite::Flare), 0);
    f.run(0.1);
    EXPECT_TRUE(f.sim.lights().empty());
    // A second shot flashes again.
    flash.play();
    f.run(1.0 / 60);
    EXPECT_EQ(f.sim.lights().size(), 1u);
}

// Each sprite of the sheet is drawn (something covers its middle) and fades out before the
// tile's edge, so that neighbours never bleed into each other.
TEST(ParticleSim, EverySpriteIsDrawnAndFadesBeforeItsTilesEdge) {
    for (int s = 0; s <= int(ParticleSprite::Splat); ++s) {
        SCOPED_TRACE(s);
        float inside = 0, rim = 0;
        for (int y = 0; y < kSpriteTile; ++y)
            for (int x = 0; x < kSpriteTile; ++x) {
                const float c = spriteCoverage(ParticleSprite(s), x, y, kSpriteTile);
                EXPECT_GE(c, 0.0f);
                EXPECT_LE(c, 1.0f);
                if (x == 0 || y == 0 || x == kSpriteTile - 1 || y == kSpriteTile - 1)
                    rim = std::max(rim, c);
                else
                    inside += c;
            }
        EXPECT_GT(inside, 30.0f);
        EXPECT_LT(rim, 0.2f);
    }
}

}  // namespace
