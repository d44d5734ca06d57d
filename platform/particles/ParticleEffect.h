// A particle effect (muzzle flash, blood, smoke, explosion): its playing state for the renderer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace horde {

// The engine keeps when an effect emits; the renderer draws its particles from `look` (the
// name of a visual style it knows), colour, size and rate, at the object's pose. Time is game
// time (frame step 7, the Particles service).
//
// play()   starts emitting from time 0; on an effect that is already playing it changes
//          nothing. Does nothing on a disabled effect or an inactive object.
// stop()   ends emitting at once; particles already out live on for startLifetime seconds
//          (isAlive()), unless clear is set.
// A non-looping effect stops by itself after `duration` seconds; a looping one emits until
// stopped. Disabling it or deactivating its object stops and clears it; with playOnAwake it
// plays each time it is enabled.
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

    void play();
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || sinceStop_ < startLifetime; }
    double time() const { return time_; }  // seconds since the effect started
    uint64_t playSerial() const { return serial_; }

    void advance(float dt);  // the Particles service calls it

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

}  // namespace horde
