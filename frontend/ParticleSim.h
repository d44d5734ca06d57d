// The particles of every styled effect of a world, moved on the CPU in game time: what the
// window draws as sprites, the short lights the effects cast and the hits that mark a figure.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/particles/ParticleStyle.h"

namespace horde {
class World;
}

namespace horde::frontend {

// One live particle, in world space.
struct Particle {
    Vec3 position, velocity;
    float age = 0, life = 1;
    float angle = 0, spin = 0;  // radians, radians a second
    float jitter = 1;           // its own size factor
    Vec3 flatAt;                // where a flat one lies (on the ground below its effect)
    uint8_t layer = 0;          // index in its effect's style
};

// A light an effect casts this frame.
struct EffectLight {
    Vec3 position;
    float radius = 0;
    Color color;  // its strength now (the style's, faded)
};

// A hit that marks a figure (a style with marksFigure started): where, which way it faced.
struct FigureMark {
    Vec3 point, facing;
    double time = 0;
};

// The particles outlive their effect: a shot's impact is gone after 0.3 s, its dust and its
// pool of blood stay out their lives. Effects without a style are left to the caller. The same
// game time and frames give the same particles (the randomness is seeded from each effect's
// number in the creation order and its start). A new scene (a load, a restart) or a step back
// in game time clears everything.
class ParticleSim {
public:
    static constexpr size_t kMaxParticles = 8000;  // a new particle past it is not made
    static constexpr int kMaxLights = 4;           // the brightest ones are kept

    // Spawns and moves everything to the world's game time (call once a frame).
    void update(World& world);

    struct Emitter {
        ParticleStyle style;
        uint64_t serial = 0;
        double startedAt = 0;      // game time of the effect's current start
        double lastTime = 0;       // the effect's own clock at the previous update
        std::vector<float> carry;  // per layer: the part of a particle owed
        std::vector<uint8_t> burstDone;
        Vec3 lastPosition;
        Quat lastRotation;
        uint32_t layerBit = 1;
        uint32_t random = 1;
        bool present = false;  // its effect was seen in the last update
        bool groundKnown = false;
        Vec3 ground;  // the point on the ground below the start
        std::vector<Particle> particles;
    };
    const std::unordered_map<uint64_t, Emitter>& emitters() const { return emitters_; }
    const std::vector<EffectLight>& lights() const { return lights_; }
    // Marks started since the previous update.
    const std::vector<FigureMark>& marks() const { return marks_; }
    size_t count() const { return count_; }

private:
    void spawn(World& world, Emitter& e, int layer, Vec3 at, Quat rotation);
    std::unordered_map<uint64_t, Emitter> emitters_;
    std::vector<EffectLight> lights_;
    std::vector<FigureMark> marks_;
    double now_ = -1;
    uint64_t scene_ = 0;
    size_t count_ = 0;
};

}  // namespace horde::frontend
