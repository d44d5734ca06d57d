// The weapons' effect looks, as particle layers (sizes in metres, times in seconds).
#include "scenes/weapons/EffectStyles.h"

#include "scenes/player/PlayerTuning.h"

namespace horde::scenes {

namespace {

using Sprite = ParticleSprite;
using Blend = ParticleBlend;

// Fields not set here keep ParticleLayer's defaults, so each caller adds its own count or rate,
// life, speed and size.
ParticleLayer layer(Sprite sprite, Blend blend, Color from, Color to) {
    ParticleLayer l;
    l.sprite = sprite;
    l.blend = blend;
    l.startColor = from;
    l.endColor = to;
    return l;
}

// Dust kicked off a surface: a few soft puffs out of it that drift and spread.
ParticleLayer dust(Color c, int count, float size) {
    // The end colour is the start colour at zero alpha, so a puff fades out without changing hue.
    ParticleLayer l = layer(Sprite::Puff, Blend::Alpha, c, {c.r, c.g, c.b, 0});
    l.burst = count;
    l.lifeMin = 0.5f, l.lifeMax = 0.9f;
    l.speedMin = 0.6f, l.speedMax = 2.2f;
    l.spread = 0.5f;
    l.drag = 3;
    // Negative gravity makes the puffs rise slowly, while the shards of chips() fall at 9.8.
    l.gravity = -0.3f;
    // `size` is the size at the end of the life: 0.45 starts at 0.18 and spreads to 0.45.
    l.startSize = size * 0.4f, l.endSize = size;
    return l;
}

// Bits thrown off a surface: hard shards that fall.
ParticleLayer chips(Color c, int count, float size, float speed) {
    // The alpha ends at 0.8, not zero, so shards stay solid until they vanish.
    ParticleLayer l = layer(Sprite::Chunk, Blend::Alpha, c, {c.r, c.g, c.b, 0.8f});
    l.burst = count;
    l.lifeMin = 0.35f, l.lifeMax = 0.7f;
    // `speed` is the upper bound; 4 gives shards between 2 and 4 metres a second.
    l.speedMin = speed * 0.5f, l.speedMax = speed;
    l.spread = 0.7f;
    l.gravity = 9.8f;
    l.startSize = size, l.endSize = size * 0.8f;
    return l;
}

// Short-lived bright streaks that cool from yellow to a fading orange. `speed` is again the upper
// bound: 9 gives 3.6 to 9.
ParticleLayer sparks(int count, float speed) {
    ParticleLayer l =
        layer(Sprite::Streak, Blend::Additive, {1.6f, 1.2f, 0.6f, 1}, {1.0f, 0.35f, 0.05f, 0});
    l.burst = count;
    l.lifeMin = 0.12f, l.lifeMax = 0.3f;
    l.speedMin = speed * 0.4f, l.speedMax = speed;
    l.spread = 0.8f;
    l.gravity = 9.8f;
    l.startSize = 0.02f, l.endSize = 0.015f;
    l.stretch = 0.025f;
    l.spin = false;
    return l;
}

// The bright pop where the bullet struck.
ParticleLayer pop(Color c, float size) {
    ParticleLayer l = layer(Sprite::Soft, Blend::Additive, c, {c.r, c.g, c.b, 0});
    l.burst = 1;
    // Equal bounds fix the value: the pop lasts 0.06 s, stays where it is and grows by half.
    l.lifeMin = l.lifeMax = 0.06f;
    l.speedMin = l.speedMax = 0;
    l.startSize = size, l.endSize = size * 1.5f;
    return l;
}

}  // namespace

// A single shard from chips() with its ranges narrowed: life and size become fixed and the spread
// drops from 0.7 to 0.25, so successive cases look alike. The speed keeps the helper's 1.1 to 2.2.
ParticleStyle shellCaseStyle() {
    ParticleStyle s;
    ParticleLayer brass = chips({0.78f, 0.58f, 0.2f, 1}, 1, 0.014f, 2.2f);
    brass.lifeMin = brass.lifeMax = 0.45f;
    brass.spread = 0.25f;
    brass.startSize = brass.endSize = 0.014f;
    s.layers.push_back(brass);
    return s;
}

// Each kind gets the flare and the bright core. The launcher adds a thick puff of smoke; the other
// kinds add tracers and a thin wisp. The style is built anew on each call, so a caller may change
// its copy.
ParticleStyle muzzleFlashStyle(tuning::GunKind kind) {
    const bool launcher = kind == tuning::GunKind::Launcher;
    const bool shotgun = kind == tuning::GunKind::Shotgun;
    ParticleStyle s;
    ParticleLayer flare =
        layer(Sprite::Flare, Blend::Additive, {2.2f, 1.7f, 0.9f, 1}, {1.4f, 0.6f, 0.1f, 0});
    flare.burst = 2;
    flare.lifeMin = 0.03f, flare.lifeMax = 0.05f;
    flare.speedMin = 0.2f, flare.speedMax = 0.6f;
    flare.spread = 0.05f;
    // One factor sizes the flare, the core and the light's colour together. The shotgun's and
    // launcher's 1.6 gives a flare growing from 0.288 to 0.448, the pistol's 0.8 one from 0.144 to
    // 0.224.
    const float big = shotgun || launcher ? 1.6f : kind == tuning::GunKind::Pistol ? 0.8f : 1.0f;
    flare.startSize = 0.18f * big, flare.endSize = 0.28f * big;
    s.layers.push_back(flare);
    ParticleLayer core = pop({2.5f, 2.2f, 1.6f, 1}, 0.08f * big);
    s.layers.push_back(core);
    if (!launcher) {
        // Tracers: a bright line racing off down the barrel's line, seen in the world.
        ParticleLayer tracer =
            layer(Sprite::Streak, Blend::Additive, {2.0f, 1.6f, 0.8f, 1}, {1.6f, 1.0f, 0.4f, 0.6f});
        // The shotgun sends five lines in a wider cone, other guns one that stays close to the
        // barrel's line.
        tracer.burst = shotgun ? 5 : 1;
        tracer.lifeMin = tracer.lifeMax = 0.09f;
        // At 260 to 300 metres a second for 0.09 s, a tracer covers about 23 to 27 metres before
        // it disappears.
        tracer.speedMin = 260, tracer.speedMax = 300;
        tracer.spread = shotgun ? 0.03f : 0.004f;
        tracer.startSize = tracer.endSize = 0.03f;
        tracer.stretch = 0.012f;
        tracer.world = true;
        tracer.spin = false;
        s.layers.push_back(tracer);
        // A wisp of smoke off the muzzle.
        ParticleLayer wisp = dust({0.75f, 0.75f, 0.75f, 0.25f}, 1, 0.25f);
        // Tighter than dust()'s spread of 0.5 and, with the stronger negative gravity, quicker to
        // rise, so the smoke stays a thin thread.
        wisp.spread = 0.2f;
        wisp.gravity = -0.5f;
        s.layers.push_back(wisp);
    } else {
        // Six puffs reaching 0.9 m, against the single 0.25 m wisp of the other guns.
        ParticleLayer blast = dust({0.8f, 0.78f, 0.74f, 0.5f}, 6, 0.9f);
        s.layers.push_back(blast);
    }
    // Just the colour follows `big`: red is 3.52 for a shotgun and 1.76 for a pistol. The last two
    // values are the same for all kinds.
    s.light = {{2.2f * big, 1.6f * big, 0.8f * big, 1}, 6.0f, 0.06f};
    return s;
}

// Ten particles a hit: one pop, four puffs of dust and five chips. impactStyle() calls this once
// and keeps the result.
static ParticleStyle makeImpactStyle() {
    ParticleStyle s;
    s.layers = {pop({1.2f, 1.1f, 0.9f, 1}, 0.1f), dust({0.62f, 0.6f, 0.56f, 0.8f}, 4, 0.45f),
                chips({0.45f, 0.43f, 0.4f, 1}, 5, 0.03f, 4)};
    return s;
}

// One entry for each surface, built from the same helpers so that the looks differ by count,
// colour and speed. impactStylesBySurface() calls this once and shares the list.
static std::vector<std::pair<Surface, ParticleStyle>> makeImpactStylesBySurface() {
    std::vector<std::pair<Surface, ParticleStyle>> out;
    ParticleStyle sand;
    sand.layers = {dust({0.8f, 0.68f, 0.48f, 0.85f}, 6, 0.6f),
                   chips({0.7f, 0.58f, 0.4f, 1}, 8, 0.02f, 5)};
    // Index 0 is the dust because it stands first in the list above; reordering those layers would
    // give this gravity to the chips.
    sand.layers.edit(0).gravity = 0.8f;  // sand falls back
    out.emplace_back(Surface::Dust, sand);
    ParticleStyle stone;
    stone.layers = {pop({1.3f, 1.2f, 1.0f, 1}, 0.1f), dust({0.72f, 0.7f, 0.66f, 0.8f}, 4, 0.5f),
                    chips({0.55f, 0.53f, 0.5f, 1}, 7, 0.035f, 5), sparks(3, 5)};
    out.emplace_back(Surface::Stone, stone);
    ParticleStyle wood;
    // Wood gets no pop and no sparks, just splinters twice the size of the default impact's chips
    // and a little dust.
    ParticleLayer splinters = chips({0.55f, 0.4f, 0.24f, 1}, 8, 0.06f, 4.5f);
    splinters.stretch = 0.02f;  // long thin shards
    wood.layers = {dust({0.6f, 0.5f, 0.36f, 0.6f}, 2, 0.35f), splinters};
    out.emplace_back(Surface::Wood, wood);
    ParticleStyle metal;
    // Metal reads by its light: 14 sparks against stone's 3, a larger pop and a single faint puff.
    // It is the one surface here that also sets a light.
    metal.layers = {pop({2.0f, 1.7f, 1.1f, 1}, 0.16f), sparks(14, 9),
                    dust({0.5f, 0.5f, 0.52f, 0.4f}, 1, 0.3f)};
    metal.light = {{1.5f, 1.1f, 0.5f, 1}, 2.5f, 0.05f};
    out.emplace_back(Surface::Metal, metal);
    ParticleStyle water;
    // Built on chips() to keep its fall at 9.8, then given a soft sprite and a narrower spread so
    // that it rises as a column of drops, not as flying shards.
    ParticleLayer splash = chips({0.75f, 0.85f, 0.95f, 0.8f}, 12, 0.04f, 4);
    splash.sprite = Sprite::Soft;
    splash.spread = 0.3f;
    water.layers = {splash, dust({0.9f, 0.95f, 1.0f, 0.5f}, 3, 0.5f)};
    out.emplace_back(Surface::Water, water);
    return out;
}

// Three layers on different time scales: the mist is gone within 0.45 s, the drops within 0.7 s,
// and the pool lies for 9 s.
static ParticleStyle makeBloodStyle() {
    ParticleStyle s;
    // A mist back toward the shooter and a spray of drops.
    ParticleLayer mist =
        layer(Sprite::Puff, Blend::Alpha, {0.55f, 0.02f, 0.02f, 0.85f}, {0.35f, 0.0f, 0.0f, 0});
    mist.burst = 4;
    mist.lifeMin = 0.25f, mist.lifeMax = 0.45f;
    mist.speedMin = 0.5f, mist.speedMax = 1.6f;
    mist.spread = 0.6f;
    // Strong drag stops the mist close to the hit, and the light gravity lets it sink slowly while
    // it spreads.
    mist.drag = 4;
    mist.gravity = 1;
    mist.startSize = 0.12f, mist.endSize = 0.45f;
    ParticleLayer drops =
        layer(Sprite::Splat, Blend::Alpha, {0.5f, 0.0f, 0.0f, 1}, {0.32f, 0.0f, 0.0f, 0.9f});
    drops.burst = 12;
    drops.lifeMin = 0.35f, drops.lifeMax = 0.7f;
    drops.speedMin = 1.5f, drops.speedMax = 4;
    // The widest spread and the full gravity here make the drops scatter and fall, in contrast to
    // the mist.
    drops.spread = 1.2f;
    drops.gravity = 9.8f;
    drops.startSize = 0.05f, drops.endSize = 0.03f;
    drops.stretch = 0.01f;
    // The pool: a dark blot spreading on the ground below the hit, fading after a while.
    ParticleLayer pool =
        layer(Sprite::Splat, Blend::Alpha, {0.3f, 0.0f, 0.0f, 0.9f}, {0.22f, 0.0f, 0.0f, 0});
    pool.burst = 1;
    pool.delay = 0.15f;  // within the effect's 0.25 s: a delayed layer emits only while it plays
    // Fixed life and zero speed keep the blot in place while it grows from 0.3 to 0.7 and its
    // alpha runs down to zero.
    pool.lifeMin = pool.lifeMax = 9;
    pool.speedMin = pool.speedMax = 0;
    pool.radius = 0.2f;
    pool.startSize = 0.3f, pool.endSize = 0.7f;
    pool.flat = true;
    pool.world = true;
    s.layers = {mist, drops, pool};
    // The constant is a layer's index and the field a bit mask, hence the shift; assigning the
    // index itself would select other layers.
    s.groundLayers = 1u << tuning::kGroundLayer;
    s.marksFigure = true;
    return s;
}

// Seven layers started together with staggered lives: the ball is gone after 0.3 s, the ring after
// 0.55 s, the fire by 0.8 s, the embers by 0.9 s and the debris by 1.6 s, while the scorch lasts 2
// s and the smoke longest.
ParticleStyle explosionStyle() {
    ParticleStyle s;
    ParticleLayer fire =
        layer(Sprite::Flare, Blend::Additive, {2.6f, 1.6f, 0.6f, 1}, {1.2f, 0.25f, 0.05f, 0});
    fire.burst = 26;
    fire.lifeMin = 0.35f, fire.lifeMax = 0.8f;
    fire.speedMin = 2, fire.speedMax = 7;
    fire.spread = 2;
    // Drag brakes the fast start, so the flames burst outward and then hang and rise under the
    // negative gravity.
    fire.drag = 3.5f;
    fire.gravity = -1.5f;
    fire.radius = 0.4f;
    fire.startSize = 1.2f, fire.endSize = 3.0f;
    ParticleLayer ball =
        layer(Sprite::Soft, Blend::Additive, {3.0f, 2.4f, 1.4f, 1}, {1.5f, 0.5f, 0.1f, 0});
    ball.burst = 1;
    ball.lifeMin = ball.lifeMax = 0.3f;
    ball.speedMin = ball.speedMax = 0;
    ball.startSize = 3.0f, ball.endSize = 6.0f;
    ParticleLayer smoke =
        layer(Sprite::Puff, Blend::Alpha, {0.22f, 0.2f, 0.18f, 0.85f}, {0.35f, 0.34f, 0.33f, 0});
    smoke.burst = 18;
    // The smoke has a rate besides its burst: 18 puffs at once, then 12 more a second for as long
    // as the effect emits.
    smoke.rate = 12;
    smoke.lifeMin = 1.6f, smoke.lifeMax = 2.6f;
    smoke.speedMin = 1, smoke.speedMax = 4;
    smoke.spread = 1;
    smoke.upward = true;
    smoke.drag = 1.5f;
    smoke.gravity = -1.2f;
    smoke.radius = 0.8f;
    smoke.startSize = 1.2f, smoke.endSize = 4.5f;
    ParticleLayer debris =
        layer(Sprite::Chunk, Blend::Alpha, {0.18f, 0.15f, 0.12f, 1}, {0.15f, 0.12f, 0.1f, 1});
    debris.burst = 22;
    debris.lifeMin = 0.9f, debris.lifeMax = 1.6f;
    debris.speedMin = 5, debris.speedMax = 13;
    debris.spread = 0.9f;
    debris.upward = true;
    debris.gravity = 9.8f;
    debris.startSize = 0.12f, debris.endSize = 0.1f;
    // sparks() gives speeds of 6.4 to 16; the lines below lengthen the life from at most 0.3 s to
    // as much as 0.9 s and double the starting size, so the embers outlast the fire.
    ParticleLayer embers = sparks(30, 16);
    embers.upward = true;
    embers.spread = 1;
    embers.lifeMin = 0.4f, embers.lifeMax = 0.9f;
    embers.stretch = 0.02f;
    embers.startSize = embers.endSize = 0.04f;
    ParticleLayer ring =
        layer(Sprite::Ring, Blend::Additive, {1.8f, 1.2f, 0.6f, 0.9f}, {0.7f, 0.5f, 0.3f, 0});
    ring.burst = 1;
    ring.lifeMin = ring.lifeMax = 0.55f;
    ring.speedMin = ring.speedMax = 0;
    // The ring grows elevenfold in 0.55 s with no speed of its own; the growth alone makes it look
    // like a shock wave.
    ring.startSize = 1.0f, ring.endSize = 11.0f;
    ring.flat = true;
    ring.spin = false;
    ParticleLayer scorch =
        layer(Sprite::Puff, Blend::Alpha, {0.05f, 0.04f, 0.03f, 0.85f}, {0.05f, 0.04f, 0.03f, 0});
    scorch.burst = 1;
    scorch.lifeMin = scorch.lifeMax = 2;
    scorch.speedMin = scorch.speedMax = 0;
    // The mark hardly grows and keeps its colour while the alpha runs out, so it seems to fade
    // from the ground, not to spread.
    scorch.startSize = 3.5f, scorch.endSize = 4.0f;
    scorch.flat = true;
    // The three alpha-blended layers are listed first and the four additive ones after them.
    s.layers = {scorch, smoke, debris, fire, ball, embers, ring};
    // The light's 0.6 is twice the fireball's 0.3 s life.
    s.light = {{4.5f, 2.8f, 1.2f, 1}, 14, 0.6f};
    s.groundLayers = 1u << tuning::kGroundLayer;
    return s;
}

ParticleStyle rocketFlameStyle() {
    ParticleStyle s;
    ParticleLayer flame =
        layer(Sprite::Flare, Blend::Additive, {2.4f, 1.6f, 0.7f, 1}, {1.4f, 0.4f, 0.05f, 0});
    // A rate and no burst: at 70 a second and lives of 0.05 to 0.1 s, about 4 to 7 flames exist at
    // a time, enough for an unbroken jet that stays short.
    flame.rate = 70;
    flame.lifeMin = 0.05f, flame.lifeMax = 0.1f;
    flame.speedMin = 1, flame.speedMax = 3;
    flame.spread = 0.1f;
    flame.startSize = 0.3f, flame.endSize = 0.12f;
    s.layers = {flame};
    s.light = {{1.6f, 1.0f, 0.4f, 1}, 5, 0};  // steady while it flies
    return s;
}

ParticleStyle rocketSmokeStyle() {
    ParticleStyle s;
    ParticleLayer trail =
        layer(Sprite::Puff, Blend::Alpha, {0.85f, 0.84f, 0.82f, 0.6f}, {0.7f, 0.7f, 0.7f, 0});
    // At 60 puffs a second, each living 1.2 to 2 s, about 72 to 120 are alive per rocket in steady
    // flight; raising the rate or the life multiplies that cost.
    trail.rate = 60;
    trail.lifeMin = 1.2f, trail.lifeMax = 2.0f;
    // The puffs barely move by themselves and grow from 0.2 to 1.3, so neighbours merge into one
    // trail.
    trail.speedMin = 0.2f, trail.speedMax = 0.8f;
    trail.spread = 2;
    trail.drag = 1;
    trail.gravity = -0.25f;
    trail.radius = 0.05f;
    trail.startSize = 0.2f, trail.endSize = 1.3f;
    s.layers = {trail};
    return s;
}

// A shot makes one of these effects each time, so their looks are built once and shared.
const ParticleStyle& impactStyle() {
    // Built on the first call; C++ runs such an initialisation once even with concurrent callers,
    // and the reference then stays valid until the program exits.
    static const ParticleStyle s = makeImpactStyle();
    return s;
}
const std::shared_ptr<const ParticleEffect::SurfaceStyles>& impactStylesBySurface() {
    // Copying the pointer shares one list among the effects; both the pointer and the list are
    // const, so no effect can alter another's looks.
    static const std::shared_ptr<const ParticleEffect::SurfaceStyles> s =
        std::make_shared<const ParticleEffect::SurfaceStyles>(makeImpactStylesBySurface());
    return s;
}
const ParticleStyle& bloodStyle() {
    static const ParticleStyle s = makeBloodStyle();
    return s;
}

}  // namespace horde::scenes
