// The game's sounds from oscillators, filters and seeded noise; the bank of sampled clips.
#include "frontend/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "scenes/weapons/GunTuning.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::frontend {

namespace {

constexpr float kPi = 3.14159265f, kTwoPi = 2 * kPi;

uint32_t seedOf(std::string_view s) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

// White noise in [-1, 1] (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed) {}
    float operator()() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t s_;
};

// A random level in [-1, 1] that moves smoothly to a new one `hz` times a second.
class Wander {
public:
    Wander(Noise& n, float hz, int rate) : n_(n), step_(hz / float(rate)), a_(n()), b_(n()) {}
    float operator()() {
        pos_ += step_;
        if (pos_ >= 1) {
            pos_ -= std::floor(pos_);
            a_ = b_;
            b_ = n_();
        }
        const float e = pos_ * pos_ * (3 - 2 * pos_);
        return a_ + (b_ - a_) * e;
    }

private:
    Noise& n_;
    float step_, a_, b_, pos_ = 0;
};

class LowPass {
public:
    LowPass(float hz, int rate) { set(hz, rate); }
    void set(float hz, int rate) { a_ = 1 - std::exp(-kTwoPi * std::max(hz, 1.0f) / float(rate)); }
    float operator()(float x) { return y_ += a_ * (x - y_); }
    // Brings white noise through this filter back to about its unfiltered level.
    float levelGain() const { return std::sqrt((2 - a_) / a_); }

private:
    float a_ = 1, y_ = 0;
};

class HighPass {
public:
    HighPass(float hz, int rate) : lp_(hz, rate) {}
    float operator()(float x) { return x - lp_(x); }

private:
    LowPass lp_;
};

// Noise low-passed twice at `hz` (12 dB an octave), at about the level of white noise.
class DarkNoise {
public:
    DarkNoise(Noise& n, float hz, int rate)
        : n_(n), lp_(hz, rate), lp2_(hz, rate), gain_(lp_.levelGain() * std::sqrt(2.0f)) {}
    float operator()() { return gain_ * lp2_(lp_(n_())); }

private:
    Noise& n_;
    LowPass lp_, lp2_;
    float gain_;
};

// The samples being written. With `wrap`, what runs past the end goes on at the start (loops).
struct Buf {
    std::vector<float>& s;
    int rate;
    bool wrap = false;
    float seconds() const { return float(s.size()) / float(rate); }
    // Adds f(t) for t from 0 (at `at` seconds into the clip) over `dur` seconds, in order.
    template <class F>
    void add(float at, float dur, F&& f) {
        const long n = long(s.size());
        if (n == 0 || !(dur > 0)) return;
        const long count = std::lround(dur * float(rate));
        const float step = 1.0f / float(rate);
        long i = std::lround(at * float(rate));
        if (wrap) i = (i % n + n) % n;
        for (long k = 0; k < count; ++k, ++i) {
            if (wrap) {
                if (i == n) i = 0;
            } else if (i < 0) {
                continue;
            } else if (i >= n) {
                break;
            }
            s[size_t(i)] += f(float(k) * step);
        }
    }
};

float advance(float& phase, float hz, int rate) {
    phase += hz / float(rate);
    if (phase >= 1 || phase < 0) phase -= std::floor(phase);
    return phase;
}

// --- pieces ------------------------------------------------------------------------------

// A low thud: a sine falling from `hiHz` to `loHz` over dark noise, dying away over `decay`.
void thud(Buf& b, Noise& n, float at, float hiHz, float loHz, float decay, float amp,
          float noiseAmp, float noiseHz) {
    DarkNoise dark(n, noiseHz, b.rate);
    float phase = 0;
    b.add(at, decay * 7, [&](float t) {
        const float hz = loHz + (hiHz - loHz) * std::exp(-t / (decay * 0.6f));
        const float env = std::exp(-t / decay) * std::min(1.0f, t / 0.002f);
        return env * (amp * std::sin(kTwoPi * advance(phase, hz, b.rate)) + noiseAmp * dark());
    });
}

// A metallic click: a bright noise tick with a short ring at `toneHz`.
void click(Buf& b, Noise& n, float at, float amp, float toneHz) {
    HighPass hp(2000, b.rate);
    b.add(at, 0.025f, [&](float t) {
        return amp * (hp(n()) * std::exp(-t / 0.0015f) +
                      0.5f * std::sin(kTwoPi * toneHz * t) * std::exp(-t / 0.005f));
    });
}

// A slide of metal on metal: gritty band-passed noise sweeping from `fromHz` to `toHz`,
// swelling and fading over `dur`.
void slide(Buf& b, Noise& n, float at, float dur, float amp, float fromHz, float toHz) {
    HighPass hp(300, b.rate);
    LowPass lp(fromHz, b.rate);
    Wander grit(n, 120, b.rate);
    b.add(at, dur, [&](float t) {
        const float u = t / dur;
        lp.set(fromHz + (toHz - fromHz) * u, b.rate);
        float env = std::sin(kPi * u);
        env *= env;
        return amp * env * (0.6f + 0.4f * grit()) * lp.levelGain() * lp(hp(n()));
    });
}

// A growl: a saw and its octave below, pitch `hz` times contour(u) (u from 0 to 1 over `dur`),
// jittered and fluttered by smooth noise, darkened, over breath noise.
template <class C>
void growl(Buf& b, Noise& n, float at, float dur, float hz, float rough, float amp, C contour) {
    Wander jitter(n, 9, b.rate), flutter(n, 30 + 25 * rough, b.rate);
    // Darkened above its seventh harmonic, but never below 1.8 kHz: a deep voice keeps the
    // harmonics a phone plays.
    const float corner = std::max(hz * 7, 1800.0f);
    LowPass body(corner, b.rate), body2(corner, b.rate);
    DarkNoise breath(n, 1400, b.rate);
    float phase = 0, sub = 0;
    b.add(at, dur, [&](float t) {
        const float u = t / dur;
        const float f = hz * contour(u) * (1 + 0.05f * jitter());
        const float saw = 2 * advance(phase, f, b.rate) - 1;
        const float low = 2 * advance(sub, f / 2, b.rate) - 1;
        const float am = 1 - rough * (0.5f + 0.5f * flutter());
        const float env =
            std::min(1.0f, u / 0.08f) * std::pow(std::clamp((1 - u) / 0.35f, 0.0f, 1.0f), 1.5f);
        return amp * env * (am * body2(body(saw + rough * 0.6f * low)) + 0.2f * breath());
    });
}

// --- the sounds ----------------------------------------------------------------------------

// What sets one gun apart beyond its weight: the crack's brightness, the body's centre (a
// factor on its corner), the tail's length (a factor) and the ring of its action (Hz, 0 none).
struct Character {
    float crackHz = 12000, body = 1, tail = 1, ringHz = 0;
};

struct GunSound {
    float weight = 0.3f;  // 0 a light pistol ... 1 the heaviest
    tuning::GunKind kind = tuning::GunKind::Rifle;
    Character character{};
};

// Each gun's own: the sharp little starter, the rounder second pistol, the dull agram, the
// tinny rattling uzi, the bright hollow vector, the clean mp5, the nasal p90, the boomy shotgun,
// the ringing scar, the crisp m416 and the dark heavy akm.
Character characterOf(std::string_view gun) {
    static constexpr std::pair<std::string_view, Character> kGuns[] = {
        {"pistel1", {9000, 1.15f, 0.7f, 3300}}, {"pistel2", {7000, 0.85f, 1.0f, 2200}},
        {"agram", {6000, 0.7f, 1.1f, 1700}},    {"uzi", {8500, 1.35f, 0.7f, 4300}},
        {"vector", {12000, 1.6f, 0.85f, 0}},    {"mp5", {10000, 1.0f, 1.0f, 2500}},
        {"p90", {9500, 1.45f, 0.9f, 3700}},     {"shotgun", {6000, 0.7f, 1.3f, 0}},
        {"scarl", {11000, 0.9f, 1.2f, 1500}},   {"m416", {12000, 1.1f, 1.1f, 2000}},
        {"akm", {8000, 0.75f, 1.25f, 1200}},
    };
    for (const auto& [name, c] : kGuns)
        if (name == gun) return c;
    return {};
}

void shot(Buf& b, Noise& n, GunSound g, bool suppressed) {
    const float w = g.weight, len = b.seconds();
    const Character& c = g.character;
    // The crack: noise over a few milliseconds, muffled by a suppressor.
    const float crackDecay = (suppressed ? 0.004f : 0.006f) + 0.02f * w;
    LowPass crackLp(suppressed ? 1000 + 800 * w : c.crackHz, b.rate);
    HighPass crackHp(suppressed ? 150 : 500 - 250 * w, b.rate);
    const float crackAmp = suppressed ? 0.5f : 1.0f;
    b.add(0, crackDecay * 8,
          [&](float t) { return crackAmp * std::exp(-t / crackDecay) * crackLp(crackHp(n())); });
    // The body: the report's midrange, 300 Hz to 2 kHz, what a phone's speaker plays of it.
    const float bodyDecay = (suppressed ? 0.01f : 0.018f) + 0.03f * w;
    HighPass bodyHp(300, b.rate), bodyHp2(300, b.rate);
    const float bodyHz = std::clamp((2000 - 600 * w) * c.body, 600.0f, 4000.0f);
    LowPass bodyLp(bodyHz, b.rate), bodyLp2(bodyHz, b.rate);
    const float bodyAmp = (suppressed ? 0.5f : 2.5f) * bodyLp.levelGain();
    b.add(0, bodyDecay * 7, [&](float t) {
        const float env = std::exp(-t / bodyDecay) * std::min(1.0f, t / 0.001f);
        return bodyAmp * env * bodyLp2(bodyLp(bodyHp2(bodyHp(n()))));
    });
    // The thump: a low sine falling in pitch, lower and longer for a heavier gun.
    thud(b, n, 0, 160 - 80 * w, 50 - 15 * w, 0.03f + 0.09f * w, suppressed ? 0.3f : 0.7f + 0.4f * w,
         0.3f, 300);
    // The tail: darker noise dying away, the report coming back from around.
    float tailDecay = suppressed ? 0.02f : 0.05f + 0.15f * w;
    if (g.kind == tuning::GunKind::Pistol) tailDecay *= 0.8f;
    if (g.kind == tuning::GunKind::Shotgun) tailDecay *= 1.4f;
    tailDecay = std::min(tailDecay * c.tail, len / 4);
    DarkNoise tail(n, suppressed ? 500 : 2500 - 1500 * w, b.rate);
    const float tailAmp = suppressed ? 0.06f : 0.25f + 0.1f * w;
    b.add(0.002f, tailDecay * 7, [&](float t) {
        return tailAmp * std::exp(-t / tailDecay) * std::min(1.0f, t / 0.004f) * tail();
    });
    if (suppressed) click(b, n, std::min(0.04f, len / 3), 0.2f, 2500);  // the action cycling
    // The action's ring: the bolt and the receiver's metal, a few milliseconds after the shot.
    if (c.ringHz > 0) {
        float phase = 0;
        const float at = std::min(0.012f, len / 4);
        b.add(at, 0.06f, [&](float t) {
            return (suppressed ? 0.08f : 0.12f) * std::exp(-t / 0.012f) *
                   std::sin(kTwoPi * advance(phase, c.ringHz, b.rate));
        });
    }
}

void rocketLaunch(Buf& b, Noise& n) {
    const float len = b.seconds();
    thud(b, n, 0, 90, 35, std::min(0.12f, len / 4), 1.0f, 0.5f, 200);
    LowPass lp(400, b.rate);
    b.add(0, len, [&](float t) {
        const float u = t / len;
        lp.set(400 + 3000 * std::sin(kPi * std::min(1.0f, u * 1.2f)), b.rate);  // opens, closes
        const float env = std::min(1.0f, t / 0.02f) * std::exp(-u * 2.5f);
        return 0.35f * env * lp.levelGain() * lp(n());
    });
    click(b, n, 0, 0.5f, 1200);
}

void aimIn(Buf& b, Noise& n) {
    const float len = b.seconds();
    click(b, n, 0.005f, 0.8f, 3000);
    slide(b, n, 0.02f, std::min(0.12f, len * 0.4f), 0.12f, 900, 1600);  // the gun coming up
}

// Magazine out, magazine in and seated, charging handle back and forward (times by length).
// The hit tick: a short bright knock (a sine chirp falling from 3.2 to 2.2 kHz over a noise
// transient), 60 ms; the kill adds a lower, longer second knock 40 ms after the first.
void hitTick(Buf& b, Noise& n, bool kill) {
    auto knock = [&](float at, float fromHz, float toHz, float dur, float amp) {
        HighPass hp(1500, b.rate);
        float phase = 0;
        b.add(at, dur, [&, fromHz, toHz, dur, amp](float t) {
            const float hz = fromHz + (toHz - fromHz) * (t / dur);
            const float tone =
                std::sin(kTwoPi * advance(phase, hz, b.rate)) * std::exp(-t / (dur * 0.3f));
            return amp * (tone + 0.4f * hp(n()) * std::exp(-t / 0.002f));
        });
    };
    knock(0, 3200, 2200, 0.06f, 1.0f);
    if (kill) knock(0.04f, 1400, 900, 0.12f, 0.9f);
}

// The dry click of a trigger on an empty magazine: the hammer's sharp tick and, a moment
// later, the small hollow knock of the empty action, with no report at all.
void dryFire(Buf& b, Noise& n) {
    click(b, n, 0.0f, 1.0f, 4200);
    click(b, n, 0.018f, 0.45f, 1800);
}

void reload(Buf& b, Noise& n) {
    const float L = b.seconds();
    click(b, n, 0.06f * L, 0.6f, 1800);
    slide(b, n, 0.10f * L, 0.14f * L, 0.5f, 2500, 1200);
    slide(b, n, 0.46f * L, 0.10f * L, 0.5f, 1200, 2500);
    click(b, n, 0.565f * L, 1.0f, 1400);
    thud(b, n, 0.565f * L, 300, 150, 0.01f, 0.3f, 0.2f, 800);
    slide(b, n, 0.74f * L, 0.06f * L, 0.6f, 3000, 1500);
    click(b, n, 0.80f * L, 0.8f, 2200);
    slide(b, n, 0.86f * L, 0.03f * L, 0.6f, 1500, 3500);
    click(b, n, 0.895f * L, 1.0f, 1600);
}

// The fore-end racked back, a clack, forward, a clack.
void shotgunPump(Buf& b, Noise& n) {
    const float L = b.seconds();
    slide(b, n, 0.02f * L, 0.26f * L, 0.7f, 900, 2000);
    click(b, n, 0.30f * L, 1.0f, 900);
    thud(b, n, 0.30f * L, 200, 120, 0.015f, 0.4f, 0.2f, 600);
    slide(b, n, 0.45f * L, 0.23f * L, 0.7f, 2000, 900);
    click(b, n, 0.70f * L, 1.0f, 1100);
    thud(b, n, 0.70f * L, 200, 120, 0.015f, 0.4f, 0.2f, 600);
}

// A mouth: two formants (band-pass centres, Hz) it opens on and closes to over a cry.
struct Mouth {
    float f1 = 700, f2 = 1100;  // at the start
    float g1 = 450, g2 = 850;   // at the end
};

struct Voice {
    float hz = 110;      // the growl's pitch
    float rough = 0.5f;  // 0 smooth ... 1 rasping
    float speed = 3;     // running pace, m/s
    Mouth mouth{};
    float length = 1;     // the cry's share of its clip
    float rise = 0.5f;    // how far the pitch climbs before it falls (a share of the pitch)
    bool shriek = false;  // a high scream over the growl (the runner)
};

// Each kind its own voice: the shambler, the tougher one, the shrieking runner, the fast
// hard-hitter, the deep brute.
Voice zombieVoice(const tuning::ZombieKind* k) {
    static constexpr std::array<Voice, 5> kVoices = {{
        {120, 0.35f, 0, {700, 1150, 420, 820}, 0.9f, 0.5f, false},  // a moaning "aah-ooh"
        {100, 0.5f, 0, {600, 1000, 480, 1500}, 1.0f, 0.3f, false},  // a groan to "eeh"
        {165, 0.3f, 0, {850, 1700, 700, 2300}, 0.7f, 0.9f, true},   // the runner's shriek
        {140, 0.55f, 0, {650, 1250, 520, 950}, 0.8f, 0.6f, false},  // a snarl
        {70, 0.8f, 0, {480, 880, 360, 700}, 1.0f, 0.25f, false},    // the brute's roar
    }};
    if (!k) return {};
    Voice v =
        k->kind >= 1 && size_t(k->kind) <= kVoices.size() ? kVoices[size_t(k->kind - 1)] : Voice{};
    v.speed = k->speed;
    return v;
}

// A band-pass (a state-variable filter) whose centre may move sample by sample.
class BandPass {
public:
    explicit BandPass(float q) : damp_(1 / q) {}
    float operator()(float x, float hz, int rate) {
        const float f = 2 * std::sin(kPi * std::min(hz, float(rate) / 6) / float(rate));
        low_ += f * band_;
        const float high = x - low_ - damp_ * band_;
        band_ += f * high;
        return band_;
    }

private:
    float damp_, low_ = 0, band_ = 0;
};

// A cry: the growl through the kind's mouth, its formants moving from open to closed, its
// pitch climbing by `rise` then falling, over its share of the clip; the runner shrieks over it.
// `variant` (0, 1, 2 ...) shifts the pitch and the mouth a few per cent.
void cry(Buf& b, Noise& n, Voice v, int variant) {
    const float shift = 1 + 0.045f * float((variant % 3) - 1);
    const float hz = v.hz * (1 + 0.03f * float(((variant + 1) % 3) - 1));
    const float dur = b.seconds() * v.length;
    const float rise = v.rise;
    std::vector<float> dry(size_t(std::lround(dur * float(b.rate))) + 1, 0.0f);
    Buf g{dry, b.rate};
    growl(g, n, 0, dur, hz, v.rough, 1, [rise](float u) {
        return 0.8f + rise * std::sin(kPi * std::min(1.0f, u * 1.4f)) * (1 - 0.3f * u) - 0.25f * u;
    });
    BandPass one(4), two(5);
    const Mouth m = v.mouth;
    size_t i = 0;
    b.add(0, dur, [&](float t) {
        const float u = std::min(1.0f, t / dur);
        const float x = i < dry.size() ? dry[i++] : 0;
        const float f1 = shift * (m.f1 + (m.g1 - m.f1) * u),
                    f2 = shift * (m.f2 + (m.g2 - m.f2) * u);
        return 0.35f * x + 1.4f * one(x, f1, b.rate) + 1.0f * two(x, f2, b.rate);
    });
    if (v.shriek) {  // a scream sweeping up, raw and breathy, in the first part of the cry
        float phase = 0;
        BandPass air(3);
        Wander rasp(n, 40, b.rate);
        const float sd = dur * 0.45f;
        b.add(dur * 0.05f, sd, [&](float t) {
            const float u = t / sd;
            const float f = hz * 5.5f * (1 + 0.25f * std::sin(kPi * u)) * shift;
            const float env = std::sin(kPi * u) * (0.7f + 0.3f * rasp());
            const float saw = 2 * advance(phase, f, b.rate) - 1;
            return 0.6f * env * (0.6f * saw + 0.8f * air(n(), f * 1.5f, b.rate));
        });
    }
}

// A shoe's scuff on grit at a footfall: a short burst of noise from 400 Hz to 3 kHz.
void scuff(Buf& b, Noise& n, float at, float amp) {
    HighPass hp(400, b.rate), hp2(400, b.rate);
    LowPass lp(3000, b.rate);
    const float g = amp * lp.levelGain();
    b.add(at, 0.06f, [&](float t) {
        const float env = std::exp(-t / 0.012f) * std::min(1.0f, t / 0.002f);
        return g * env * lp(hp2(hp(n())));
    });
}

// Footfalls at the kind's pace (an even number per loop, left and right), a pant every two.
void runLoop(Buf& b, Noise& n, Voice v) {
    b.wrap = true;
    const float len = b.seconds();
    int steps = std::max(2, int(std::lround(len * (1.0f + 0.55f * v.speed))));
    steps += steps % 2;
    const float gap = len / float(steps);
    const float heavy = std::clamp((150 - v.hz) / 80, 0.0f, 1.0f);
    for (int i = 0; i < steps; ++i) {
        const float at = float(i) * gap;
        thud(b, n, at, 130 - 50 * heavy, 55 - 15 * heavy, 0.035f + 0.03f * heavy,
             i % 2 ? 0.8f : 1.0f, 0.6f, 450);
        slide(b, n, at + 0.01f, std::min(0.08f, gap * 0.5f), 0.12f, 1800, 900);
        scuff(b, n, at, 1.6f);
    }
    for (int i = 0; i < steps / 2; ++i)
        growl(b, n, (float(2 * i) + 0.5f) * gap, gap * 1.1f, v.hz * 1.1f, v.rough, 0.3f,
              [](float u) { return 1.1f - 0.3f * u; });
}

// Soft thuds at a walking pace, one every half second or so (a loop).
void footsteps(Buf& b, Noise& n) {
    b.wrap = true;
    const float len = b.seconds();
    const int steps = std::max(1, int(std::lround(len / 0.5f)));
    const float gap = len / float(steps);
    for (int i = 0; i < steps; ++i) {
        const float at = float(i) * gap + 0.005f;
        thud(b, n, at, 95, 55, 0.035f, i % 2 ? 0.85f : 1.0f, 0.7f, 350);
        slide(b, n, at + 0.01f, std::min(0.07f, gap * 0.4f), 0.08f, 1500, 700);
        scuff(b, n, at, 3.0f);
    }
}

// A heavy gate rolling: low rumble and hum with a creak, then a clank as it stops.
void gateOpen(Buf& b, Noise& n) {
    const float len = b.seconds();
    DarkNoise rumble(n, 90, b.rate);
    Wander wobble(n, 3, b.rate), creakPitch(n, 1.5f, b.rate);
    LowPass creakLp(1800, b.rate);
    // The rolling's grind: the hum's harmonics, 300 Hz to 1.5 kHz.
    HighPass grindHp(300, b.rate), grindHp2(300, b.rate);
    LowPass grindLp(1500, b.rate);
    float p1 = 0, p2 = 0, pc = 0, pg = 0;
    b.add(0, len, [&](float t) {
        const float u = t / len;
        const float env = std::min(1.0f, t / 0.15f) * std::clamp((1 - u) / 0.3f, 0.0f, 1.0f);
        float low = 0.6f * rumble() + 0.5f * std::sin(kTwoPi * advance(p1, 38, b.rate)) +
                    0.35f * std::sin(kTwoPi * advance(p2, 53, b.rate));
        low *= 0.8f + 0.2f * wobble();
        const float creakEnv = u > 0.05f && u < 0.75f ? std::sin(kPi * (u - 0.05f) / 0.7f) : 0;
        const float creak = 2 * advance(pc, 170 * (1 + 0.2f * creakPitch()), b.rate) - 1;
        const float grind = 2 * advance(pg, 53 * (1 + 0.03f * wobble()), b.rate) - 1;
        const float grit = grindLp(grindHp2(grindHp(grind + 0.3f * n())));
        return env * (low + 2.5f * grit) + 0.35f * creakEnv * creakLp(creak);
    });
    thud(b, n, len * 0.75f, 90, 40, std::min(0.09f, len / 10), 1.0f, 0.5f, 250);
    click(b, n, len * 0.75f, 0.35f, 700);
}

// The warning: a siren wailing up and down, a cycle every 1.25 s or so.
void siren(Buf& b) {
    const float len = b.seconds();
    const float cycles = float(std::max(1L, std::lround(len / 1.25f)));
    float phase = 0;
    b.add(0, len, [&](float t) {
        const float sweep = 0.5f - 0.5f * std::cos(kTwoPi * cycles * t / len);
        const float p = kTwoPi * advance(phase, 620 + 380 * sweep, b.rate);
        const float env = std::min(1.0f, t / 0.04f) * std::clamp((len - t) / 0.12f, 0.0f, 1.0f);
        return env * (std::sin(p) + 0.35f * std::sin(2 * p) + 0.15f * std::sin(3 * p));
    });
}

// --- songs ---------------------------------------------------------------------------------

// One cycle of a sum of harmonics, read at a 32-bit phase with linear interpolation.
class Wave {
public:
    Wave(std::initializer_list<float> harmonics) {
        float peak = 0;
        for (int i = 0; i < kSize; ++i) {
            float x = 0;
            int k = 1;
            for (float h : harmonics) x += h * std::sin(kTwoPi * float(k++) * float(i) / kSize);
            table_[size_t(i)] = x;
            peak = std::max(peak, std::fabs(x));
        }
        for (float& x : table_) x /= peak > 0 ? peak : 1;
        table_[kSize] = table_[0];
    }
    float at(uint32_t phase) const {
        const uint32_t i = phase >> (32 - kBits);
        const float f = float(phase & kFrac) * (1.0f / float(kFrac + 1));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }
    // The phase step of `hz` at `rate`.
    static uint32_t step(float hz, int rate) { return uint32_t(double(hz) / rate * 4294967296.0); }

private:
    static constexpr int kBits = 10, kSize = 1 << kBits;
    static constexpr uint32_t kFrac = (1u << (32 - kBits)) - 1;
    std::array<float, kSize + 1> table_{};
};

struct Instrument {
    Wave wave;
    float attack, sustain, decay, release;  // s, level, 1/s, s
    float vibrato = 0;                      // depth, a fraction of the pitch
};

struct Note {
    float beat, beats;
    int midi;
};

void note(Buf& b, const Instrument& ins, float at, float dur, int midi, float amp) {
    const float hz = 440 * std::pow(2.0f, float(midi - 69) / 12);
    const uint32_t step = Wave::step(hz, b.rate);
    const float fall = std::exp(-ins.decay / float(b.rate));
    uint32_t phase = 0, vibStep = step;
    float level = 1;
    int n = 0;
    b.add(at, dur + ins.release, [&](float t) {
        if (ins.vibrato > 0 && (n++ & 63) == 0 && t > 0.12f)  // the vibrato, reset every 64 samples
            vibStep = uint32_t(float(step) * (1 + ins.vibrato * std::sin(kTwoPi * 5.5f * t)));
        float env = 1;
        if (t < ins.attack) {
            env = t / ins.attack;
        } else {
            level *= fall;
            env = ins.sustain + (1 - ins.sustain) * level;
        }
        if (t > dur) env *= std::max(0.0f, 1 - (t - dur) / ins.release);
        phase += vibStep;
        return amp * env * ins.wave.at(phase);
    });
}

enum class Drum { Kick, Snare, Hat };

void drum(Buf& b, Noise& n, Drum d, float at, float amp) {
    if (d == Drum::Kick) return thud(b, n, at, 120, 45, 0.06f, amp, 0.15f * amp, 200);
    HighPass hp(d == Drum::Hat ? 6000 : 1000, b.rate);
    const float decay = d == Drum::Hat ? 0.012f : 0.05f;
    b.add(at, decay * 7, [&](float t) {
        float x = hp(n()) * std::exp(-t / decay);
        if (d == Drum::Snare) x += 0.5f * std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.03f);
        return amp * x;
    });
}

struct Song {
    float bpm;
    int beatsPerBar;
    std::vector<int> roots;  // the bass's chord root per bar
    std::vector<Note> melody;
    Instrument lead, bass;
    // The bass line of one bar from its root; the drums of bar `bar`.
    std::vector<Note> (*bassBar)(int root);
    std::vector<std::pair<float, Drum>> (*drumBar)(int bar);
};

// Bars of notes, each {beats, midi}, laid end to end from beat 0.
std::vector<Note> line(std::initializer_list<std::pair<float, int>> notes) {
    std::vector<Note> out;
    float beat = 0;
    for (auto [beats, midi] : notes) {
        out.push_back({beat, beats, midi});
        beat += beats;
    }
    return out;
}

// The songs' tables keep one bar a line.
// clang-format off

// A calm minor tune (A minor): a hollow square lead with vibrato over a plucked bass.
Song menuSong() {
    return {100, 4, {45, 41, 48, 43, 45, 41, 43, 40},  // Am F C G Am F G E
            line({{1, 76}, {0.5f, 72}, {0.5f, 74}, {1, 76}, {1, 69},
                  {1, 72}, {1, 77}, {0.5f, 76}, {0.5f, 74}, {1, 72},
                  {1, 67}, {1, 72}, {1, 76}, {1, 79},
                  {1.5f, 79}, {0.5f, 77}, {1, 76}, {1, 74},
                  {1, 76}, {0.5f, 72}, {0.5f, 74}, {1, 76}, {1, 81},
                  {1, 77}, {0.5f, 76}, {0.5f, 74}, {1, 72}, {1, 69},
                  {1, 71}, {1, 74}, {1, 79}, {0.5f, 77}, {0.5f, 76},
                  {2, 76}, {1, 68}, {1, 71}}),
            {Wave{1, 0, 0.33f, 0, 0.2f, 0, 0.14f}, 0.02f, 0.7f, 3, 0.08f, 0.004f},
            {Wave{1, 0.5f, 0.2f}, 0.005f, 0.3f, 4, 0.06f},
            [](int r) { return line({{1.5f, r}, {0.5f, r}, {1, r + 7}, {1, r + 12}}); },
            [](int) {
                return std::vector<std::pair<float, Drum>>{
                    {0.5f, Drum::Hat}, {1.5f, Drum::Hat}, {2.5f, Drum::Hat}, {3.5f, Drum::Hat}};
            }};
}

// A march (D major): a brassy lead in dotted rhythms, oom-pah bass, bass drum on the strong
// beats, snare on the others and a ruff to close each half.
Song menuMarch() {
    return {112, 4, {38, 43, 38, 45, 38, 43, 45, 38},  // D G D A D G A D
            line({{0.75f, 62}, {0.25f, 62}, {1, 66}, {1, 69}, {1, 74},
                  {0.75f, 71}, {0.25f, 71}, {1, 67}, {1, 71}, {1, 74},
                  {0.75f, 74}, {0.25f, 73}, {0.75f, 71}, {0.25f, 69}, {1, 66}, {1, 69},
                  {0.75f, 64}, {0.25f, 66}, {1, 67}, {2, 69},
                  {0.75f, 62}, {0.25f, 62}, {1, 66}, {1, 69}, {1, 74},
                  {0.75f, 76}, {0.25f, 74}, {1, 71}, {1, 67}, {1, 71},
                  {0.75f, 69}, {0.25f, 73}, {1, 76}, {1, 73}, {1, 69},
                  {2, 74}, {1, 69}, {1, 62}}),
            {Wave{1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f}, 0.015f, 0.8f, 2, 0.05f},
            {Wave{1, 0.4f, 0.15f}, 0.005f, 0.2f, 6, 0.04f},
            [](int r) {  // -1: a rest
                return line({{0.6f, r}, {0.4f, -1}, {0.6f, r + 7}, {0.4f, -1},
                             {0.6f, r}, {0.4f, -1}, {0.6f, r + 7}});
            },
            [](int bar) {
                std::vector<std::pair<float, Drum>> d{
                    {0, Drum::Kick}, {1, Drum::Snare}, {2, Drum::Kick}, {3, Drum::Snare}};
                if (bar % 4 == 3)
                    d.insert(d.end(), {{3.25f, Drum::Snare}, {3.5f, Drum::Snare}, {3.75f, Drum::Snare}});
                return d;
            }};
}

// A bright festive tune (G major, higher and quicker): a bell lead over an arpeggiated bass.
Song nationalDaySong() {
    return {126, 4, {43, 48, 50, 43, 40, 48, 50, 43},  // G C D G Em C D G
            line({{1, 79}, {0.5f, 78}, {0.5f, 76}, {1, 74}, {1, 71},
                  {1, 72}, {1, 76}, {1, 79}, {1, 76},
                  {1, 78}, {0.5f, 74}, {0.5f, 76}, {1, 78}, {1, 81},
                  {2, 79}, {1, 74}, {1, 71},
                  {1, 76}, {0.5f, 79}, {0.5f, 76}, {1, 71}, {1, 76},
                  {1, 72}, {0.5f, 76}, {0.5f, 79}, {1, 84}, {1, 79},
                  {0.5f, 78}, {0.5f, 79}, {1, 81}, {1, 74}, {1, 78},
                  {2, 79}, {0.5f, 74}, {0.5f, 78}, {1, 79}}),
            {Wave{1, 0.5f, 0.25f, 0.12f}, 0.005f, 0.25f, 3, 0.1f},
            {Wave{1, 0.3f, 0.1f}, 0.005f, 0.3f, 5, 0.04f},
            [](int r) {
                return line({{0.5f, r}, {0.5f, r + 7}, {0.5f, r + 12}, {0.5f, r + 7},
                             {0.5f, r}, {0.5f, r + 7}, {0.5f, r + 12}, {0.5f, r + 16}});
            },
            [](int) {
                std::vector<std::pair<float, Drum>> d{{1, Drum::Snare}, {3, Drum::Snare}};
                for (int i = 0; i < 8; ++i) d.push_back({0.5f * float(i), Drum::Hat});
                return d;
            }};
}

// clang-format on

// The song's bars fitted a whole number of times into the clip (its tempo bent to fit), one
// loop rendered with wrap-around and repeated: the clip loops without a seam.
std::vector<float> song(size_t total, int rate, Noise& n, const Song& s) {
    const int bars = int(s.roots.size()), beats = bars * s.beatsPerBar;
    const float nominal = float(beats) * 60 / s.bpm;
    const long loops = std::max(1L, std::lround(float(total) / float(rate) / nominal));
    const size_t period = std::max<size_t>(1, total / size_t(loops));
    std::vector<float> one(period, 0.0f);
    Buf b{one, rate, true};
    const float beat = b.seconds() / float(beats);
    for (const Note& m : s.melody)
        note(b, s.lead, m.beat * beat, m.beats * beat * 0.9f, m.midi, 0.5f);
    for (int bar = 0; bar < bars; ++bar) {
        const float start = float(bar * s.beatsPerBar);
        for (const Note& m : s.bassBar(s.roots[size_t(bar)]))
            if (m.midi > 0)
                note(b, s.bass, (start + m.beat) * beat, m.beats * beat * 0.85f, m.midi, 0.45f);
        for (auto [at, d] : s.drumBar(bar))
            drum(b, n, d, (start + at) * beat,
                 d == Drum::Kick    ? 0.5f
                 : d == Drum::Snare ? 0.25f
                                    : 0.08f);
    }
    return one;
}

// --- names ---------------------------------------------------------------------------------

// A clip's sound is its recipe's kind (None: no recipe, a blip).
using Sound = SoundRecipe::Kind;

struct Parsed {
    Sound sound = Sound::None;
    bool known = false;  // the gun or the zombie kind is in the tuning tables too
    GunSound gun{};
    Voice voice{};
};

// What a clip's recipe asks for, with its gun's or zombie kind's row of the tuning tables.
Parsed parse(const SoundRecipe& r) {
    Parsed p{r.kind};
    switch (r.kind) {
        case Sound::Shot:
        case Sound::SuppressedShot:
            for (const tuning::GunTuning& g : tuning::kGuns)
                if (g.number == r.of) {
                    p.known = true;
                    p.gun = {std::clamp((g.damage - 15) / 60, 0.0f, 1.0f), g.kind,
                             characterOf(g.name)};
                }
            return p;
        case Sound::Cry:
        case Sound::Run:
            for (const tuning::ZombieKind& k : tuning::kZombieKinds)
                if (k.kind == r.of) {
                    p.known = true;
                    p.voice = zombieVoice(&k);
                }
            return p;
        case Sound::None:
            return p;
        default:
            p.known = true;  // needs no row of the tables
            return p;
    }
}

// A quiet neutral blip for a name without a sound of its own.
void blip(Buf& b) {
    const float dur = std::min(0.08f, b.seconds());
    b.add(0, dur, [&](float t) { return std::sin(kPi * t / dur) * std::sin(kTwoPi * 660 * t); });
}

// The level each sound is set to, in dBFS over its loudest 50 ms: the player's gun the
// loudest thing heard (a rifle about -10), the zombies' cries and the siren about 6 dB under
// it, their running loops 8 dB under, the rest in between or below.
float levelOf(const Parsed& p) {
    switch (p.sound) {
        case Sound::Shot:
            return -11.5f + 3 * p.gun.weight;
        case Sound::SuppressedShot:
            return -18 + 2 * p.gun.weight;
        case Sound::RocketLaunch:
            return -9;
        case Sound::Pump:
            return -16;
        case Sound::Reload:
            return -17;
        case Sound::AimIn:
            return -24;
        case Sound::HitTick:
            return -20;
        case Sound::KillTick:
            return -17;
        case Sound::DryFire:
            return -24;
        case Sound::Cry:
            return -17.5f;
        case Sound::Siren:
            return -18;
        case Sound::Run:
            return -18;
        case Sound::Footsteps:
            return -22;
        case Sound::Gate:
            return -14;
        case Sound::MenuSong:
        case Sound::March:
        case Sound::NationalDay:
            return -14;
        case Sound::None:
            break;
    }
    return -26;
}

// The RMS of the loudest 50 ms of `s`.
float loudestRms(const std::vector<float>& s, int rate) {
    const size_t window = std::clamp<size_t>(size_t(rate / 20), 1, std::max<size_t>(1, s.size()));
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        best = std::max(best, sum);
    }
    return float(std::sqrt(std::max(0.0, best) / double(window)));
}

// A shot's few loudest milliseconds rounded off (the way a real report saturates a
// microphone): a lower crest, so its level comes without a full-scale peak.
void saturate(std::vector<float>& s) {
    float top = 0;
    for (float x : s) top = std::max(top, std::fabs(x));
    if (!(top > 0)) return;
    constexpr float kDrive = 2.5f;
    const float norm = 1 / std::tanh(kDrive);
    for (float& x : s) x = norm * std::tanh(kDrive * x / top);
}

// Zeroes anything not finite and sets the loudest 50 ms to `db`, the peak kept at or below
// kMaxPeak (a silent clip stays silent).
constexpr float kMaxPeak = 0.94f;
void scaleToLevel(std::vector<float>& s, int rate, float db) {
    float top = 0;
    for (float& x : s) {
        if (!std::isfinite(x)) x = 0;
        top = std::max(top, std::fabs(x));
    }
    const float rms = loudestRms(s, rate);
    if (!(top > 0) || !(rms > 0)) return;
    const float gain = std::min(std::pow(10.0f, db / 20) / rms, kMaxPeak / top);
    for (float& x : s) x *= gain;
}

}  // namespace

bool knownRecipe(const SoundRecipe& recipe) { return parse(recipe).known; }

ClipRole clipRole(const SoundRecipe& recipe) {
    switch (parse(recipe).sound) {
        case Sound::Shot:
        case Sound::SuppressedShot:
        case Sound::RocketLaunch:
        case Sound::Pump:
        case Sound::Reload:
        case Sound::AimIn:
        case Sound::DryFire:
            return {Bus::Weapons, false};
        case Sound::Cry:
        case Sound::Run:
            return {Bus::Zombies, true};
        case Sound::Gate:
        case Sound::Siren:
            return {Bus::World, true};
        case Sound::Footsteps:
            return {Bus::World, false};
        case Sound::MenuSong:
        case Sound::March:
        case Sound::NationalDay:
            return {Bus::Music, false};
        case Sound::HitTick:
        case Sound::KillTick:
        case Sound::None:
            break;
    }
    return {Bus::Ui, false};
}

namespace {

std::vector<float> synthesize(const SoundRecipe& recipe, std::string_view name, float seconds,
                              int sampleRate, bool once, int variant) {
    if (!(seconds > 0) || sampleRate <= 0) return {};  // NaN included
    sampleRate = std::min(sampleRate, 384000);
    const size_t total =
        size_t(std::lround(double(std::min(seconds, kMaxClipSeconds)) * sampleRate));
    if (total == 0) return {};
    const Parsed p = parse(recipe);
    Noise n(seedOf(name) ^ (uint32_t(std::max(0, variant)) * 0x9E3779B9u));
    // The songs: one loop made and finished, then repeated over the clip.
    if (p.sound == Sound::MenuSong || p.sound == Sound::March || p.sound == Sound::NationalDay) {
        std::vector<float> one = song(total, sampleRate, n,
                                      p.sound == Sound::MenuSong ? menuSong()
                                      : p.sound == Sound::March  ? menuMarch()
                                                                 : nationalDaySong());
        scaleToLevel(one, sampleRate, levelOf(p));
        if (once) return one;
        std::vector<float> out;
        out.reserve(total);
        while (out.size() < total)
            out.insert(out.end(), one.begin(),
                       one.begin() + long(std::min(one.size(), total - out.size())));
        return out;
    }
    std::vector<float> out(total, 0.0f);
    Buf b{out, sampleRate};
    switch (p.sound) {
        case Sound::Shot:
            shot(b, n, p.gun, false);
            break;
        case Sound::SuppressedShot:
            shot(b, n, p.gun, true);
            break;
        case Sound::RocketLaunch:
            rocketLaunch(b, n);
            break;
        case Sound::Pump:
            shotgunPump(b, n);
            break;
        case Sound::Reload:
            reload(b, n);
            break;
        case Sound::AimIn:
            aimIn(b, n);
            break;
        case Sound::HitTick:
        case Sound::KillTick:
            hitTick(b, n, p.sound == Sound::KillTick);
            break;
        case Sound::DryFire:
            dryFire(b, n);
            break;
        case Sound::Cry:
            cry(b, n, p.voice, variant);
            break;
        case Sound::Run:
            runLoop(b, n, p.voice);
            break;
        case Sound::Footsteps:
            footsteps(b, n);
            break;
        case Sound::Gate:
            gateOpen(b, n);
            break;
        case Sound::Siren:
            siren(b);
            break;
        default:
            blip(b);
            break;
    }
    // A one-shot clip ends at silence (a tail cut by the clip's length would click); the loops
    // go on from their start.
    if (p.sound != Sound::Run && p.sound != Sound::Footsteps) {
        const size_t fade = std::min(total, size_t(sampleRate / 50));
        for (size_t i = 0; i < fade; ++i) out[total - 1 - i] *= float(i) / float(fade);
    }
    if (p.sound == Sound::Shot || p.sound == Sound::SuppressedShot) saturate(out);
    scaleToLevel(out, sampleRate, levelOf(p));
    return out;
}

}  // namespace

std::vector<float> synthesizeClip(const SoundRecipe& recipe, std::string_view name, float seconds,
                                  int sampleRate, int variant) {
    return synthesize(recipe, name, seconds, sampleRate, false, variant);
}

std::vector<float> synthesizeLoop(const SoundRecipe& recipe, std::string_view name, float seconds,
                                  int sampleRate) {
    return synthesize(recipe, name, seconds, sampleRate, true, 0);
}

int clipVariants(const SoundRecipe& recipe) {
    const Sound s = parse(recipe).sound;
    return s == Sound::Shot || s == Sound::SuppressedShot || s == Sound::Cry ? kVariants : 1;
}

ClipBank::~ClipBank() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

AudioClipRef ClipBank::make(const Key& key) const {
    const auto& [name, length, variant, kind, of] = key;
    const SoundRecipe recipe{kind, of};
    if (!knownRecipe(recipe)) {
        // Loud, once a clip: a clip the scenes made without a recipe plays only a blip.
        std::lock_guard lock(mutex_);
        if (warned_.insert(name).second)
            std::fprintf(stderr, "horde: sound clip '%s' has no sound recipe; it plays a blip\n",
                         name.c_str());
    }
    // A song is kept as its one loop, which the mixer loops.
    const bool song = clipRole(recipe).bus == Bus::Music;
    AudioClip c{name, length, rate_, 1,
                song ? synthesizeLoop(recipe, name, length, rate_)
                     : synthesizeClip(recipe, name, length, rate_, variant)};
    c.recipe = recipe;
    return std::make_shared<const AudioClip>(std::move(c));
}

void ClipBank::prepare(std::vector<AudioClipRef> clips) {
    if (worker_.joinable()) return;  // once
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: each clip is made on demand, when first played.
    (void)clips;
    return;
#endif
    std::vector<Key> keys;
    for (const AudioClipRef& c : clips) {
        if (!c) continue;
        for (int k = 0; k < clipVariants(c->recipe); ++k)
            keys.emplace_back(c->name, std::isfinite(c->length) ? c->length : 0, k, c->recipe.kind,
                              c->recipe.of);
    }
    {
        std::lock_guard lock(mutex_);
        for (const Key& key : keys) {
            Entry& e = clips_[key];
            if (!e.clip) e.pending = true;
        }
    }
    worker_ = std::thread([this, keys = std::move(keys)] {
        for (const Key& key : keys) {
            if (stop_) break;
            {
                std::lock_guard lock(mutex_);
                if (!clips_[key].pending) continue;
            }
            AudioClipRef made = make(key);
            std::lock_guard lock(mutex_);
            Entry& e = clips_[key];
            e.clip = std::move(made);
            e.pending = false;
        }
        std::lock_guard lock(mutex_);
        for (auto& [key, e] : clips_) e.pending = false;  // stopped early: made on demand
        done_ = true;
    });
}

bool ClipBank::ready() const {
    std::lock_guard lock(mutex_);
    return !worker_.joinable() || done_;
}

void ClipBank::waitReady() {
    if (worker_.joinable()) worker_.join();
}

AudioClipRef ClipBank::sampled(const AudioClipRef& clip, uint64_t take) {
    if (!clip || !clip->samples.empty()) return clip;
    const float length = std::isfinite(clip->length) ? clip->length : 0;  // a usable map key
    const Key key{clip->name, length, int(take % uint64_t(clipVariants(clip->recipe))),
                  clip->recipe.kind, clip->recipe.of};
    {
        std::lock_guard lock(mutex_);
        Entry& e = clips_[key];
        e.used = true;
        if (e.clip) return e.clip;
        if (e.pending) return clip;  // being made on the worker: silent until then
    }
    AudioClipRef made = make(key);
    ++madeOnDemand_;
    std::lock_guard lock(mutex_);
    Entry& e = clips_[key];
    if (!e.clip) e.clip = std::move(made);
    return e.clip;
}

void ClipBank::fill(std::vector<VoiceState>& voices) {
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, e] : clips_) e.used = false;
    }
    for (VoiceState& v : voices) v.clip = sampled(v.clip, v.serial);
    const size_t keep = size_t(kKeepSeconds * float(rate_));
    std::lock_guard lock(mutex_);
    std::erase_if(clips_, [&](const auto& kv) {
        const Entry& e = kv.second;
        return !e.used && !e.pending && e.clip && e.clip->samples.size() > keep &&
               clipRole(SoundRecipe{std::get<3>(kv.first), std::get<4>(kv.first)}).bus !=
                   Bus::Music;
    });
}

size_t ClipBank::size() const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(clips_.begin(), clips_.end(),
                                [](const auto& kv) { return kv.second.clip != nullptr; }));
}

}  // namespace horde::frontend
