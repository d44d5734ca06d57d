// Where a sound is heard from: distance rolloff, pan and a muffling low-pass, from the positions
// of a source and the listener.
#pragma once

#include "platform/core/Math.h"

namespace horde {

// The ear: the view camera's position and its right and forward axes (unit length).
struct Listener {
    Vec3 position;
    Vec3 right = Vec3::right();
    Vec3 forward = Vec3::forward();
};

// Inverse-distance rolloff: full level up to `reference` metres, then reference / (reference +
// rolloff * (d - reference)), fading out to silence over the last quarter before `maximum`.
struct Rolloff {
    float reference = 2;
    float maximum = 60;
    float rolloff = 1;
};

// How one source is heard. Gains apply to the source's own volume; `cutoffHz` is the corner of
// a low-pass over the voice (kOpenHz: the sound as it is).
struct Placement {
    static constexpr float kOpenHz = 16000;
    float left = 1, right = 1;
    float cutoffHz = kOpenHz;
    float distance = 0;
    float level() const { return left > right ? left : right; }
};

// The same positions always give the same placement. Pan is equal-power (both sides at 1 for a
// source straight ahead or behind, the far side down to about -14 dB at the side), narrowed
// for a source within the reference distance so a close one does not jump from ear to ear.
// Far sources and those behind the listener are muffled. A non-finite position is heard as a
// source at the listener (never a NaN in the mix).
Placement place(const Listener& ear, Vec3 source, const Rolloff& r = {});

}  // namespace horde
