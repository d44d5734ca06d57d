// A particle effect (muzzle flash, blood, smoke, explosion): its playing state for the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/particles/ParticleStyle.h"
#include "platform/physics/Surface.h"
#include "platform/ui/Color.h"

namespace horde {

// The engine keeps when an effect emits; the window draws its particles from `style` (the
// scene's data: layers of particles, a light) at the object's pose, or, for an impact, from the
// entry of `surfaceStyles` for the `surface` it hit. An effect without a style is drawn plainly
// from colour, size and rate. `look` only names the effect for people (logs, tests). Time is
// game time (frame step 7, the Particles service).
//
// play()   starts emitting from time 0; on an effect that is already playing it changes
//          nothing. Does nothing on a disabled effect or an inactive object.
// stop()   ends emitting at once; particles already out live on for startLifetime seconds
//          (isAlive()), unless clear is set.
// A non-looping effect stops by itself after `duration` seconds; a looping one emits until
// stopped. Disabling it or deactivating its object stops and clears it; with playOnAwake it
// plays each time it is enabled.
struct EffectLook;

class ParticleEffect : public Component {
public:
    float duration = 1;  // seconds
    bool loop = false;
    bool playOnAwake = false;
    float startLifetime = 0.5f;  // seconds each particle lives
    std::string look;
    Color color = Color::white();
    float size = 0.1f;  // metres
    float rate = 50;    // particles per second
    ParticleStyle style;
    // Shared, read-only: every impact of a shot reads the same table.
    using SurfaceStyles = std::vector<std::pair<Surface, ParticleStyle>>;
    std::shared_ptr<const SurfaceStyles> surfaceStyles;
    Surface surface = Surface::Default;  // what an impact hit (set where it is made)

    // The style drawn now: the one for `surface` when there is one, else `style`.
    const ParticleStyle& activeStyle() const {
        if (surfaceStyles)
            for (const auto& [s, st] : *surfaceStyles)
                if (s == surface) return st;
        return style;
    }

    void play();
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || sinceStop_ < startLifetime; }
    double time() const { return time_; }  // seconds since the effect started
    uint64_t playSerial() const { return serial_; }

    void advance(float dt);  // the Particles service calls it
    // Takes the settings of `look` (all but the surface).
    void setLook(const EffectLook& look);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override { stop(true); }

private:
    bool playing_ = false;
    double time_ = 0;
    double sinceStop_ = 1e30;
    uint64_t serial_ = 0;
};

// The settings of an effect that is played once where something happens (a shot's impact):
// made once, shared by every play of it (Particles::playOnce) and by effects made from it
// (ParticleEffect::setLook). The fields mean what the effect's fields of the same names do.
struct EffectLook {
    std::string look;
    Color color = Color::white();
    float size = 0.1f;
    float rate = 50;
    float duration = 1;
    float startLifetime = 0.5f;
    ParticleStyle style;
    std::shared_ptr<const ParticleEffect::SurfaceStyles> surfaceStyles;

    // The style for a hit on `surface`: its entry in surfaceStyles when there is one, else style.
    const ParticleStyle& styleFor(Surface surface) const {
        if (surfaceStyles)
            for (const auto& [s, st] : *surfaceStyles)
                if (s == surface) return st;
        return style;
    }
};

}  // namespace horde
