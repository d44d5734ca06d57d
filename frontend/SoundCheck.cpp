// Offline rendering of clips and fights, their measured levels, and WAV output.
#include "frontend/SoundCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "frontend/AudioOut.h"
#include "frontend/ClipSynth.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "scenes/SoundClips.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::frontend {

namespace {

// A second-order Butterworth high-pass.
class Biquad {
public:
    // Coefficients are divided by a0 here so that filtering needs no division. The three b terms
    // sum to zero, which removes a constant offset entirely. `hz` must stay below half of `rate`,
    // or alpha is no longer positive.
    Biquad(float hz, int rate) {
        const double w = 2 * 3.14159265358979 * hz / rate, c = std::cos(w);
        const double alpha = std::sin(w) / (2 * 0.70710678);
        const double a0 = 1 + alpha;
        b0_ = (1 + c) / 2 / a0;
        b1_ = -(1 + c) / a0;
        b2_ = b0_;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    // Each output depends on the last two inputs and outputs, so samples must arrive in order and
    // each channel needs its own filter. The older value of each pair is shifted before the newer
    // one overwrites it.
    float operator()(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return float(y);
    }

private:
    double b0_, b1_, b2_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

const std::vector<GameClip>& gameClips() {
    // Built on the first call and kept for the rest of the program, so references into it stay
    // valid.
    static const std::vector<GameClip> clips = [] {
        std::vector<GameClip> out;
        for (const AudioClipRef& c : scenes::sounds::all()) out.push_back({c->name, c->length, c});
        return out;
    }();
    return clips;
}

AudioClipRef gameClip(std::string_view name) {
    for (const GameClip& c : gameClips())
        if (c.name == name) return c.clip;
    return nullptr;
}

float gameClipSeconds(std::string_view name) {
    for (const GameClip& c : gameClips())
        if (c.name == name) return c.seconds;
    return 0;
}

float peakOf(const std::vector<float>& samples) {
    float p = 0;
    // A NaN sample is passed over, because std::max keeps `p` when the comparison is false. No
    // samples gives 0.
    for (float x : samples) p = std::max(p, std::fabs(x));
    return p;
}

float loudestDb(const std::vector<float>& samples, int rate, int channels, bool phone) {
    channels = std::max(1, channels);
    // Integer division drops an incomplete last frame.
    const size_t frames = samples.size() / size_t(channels);
    if (frames == 0 || rate <= 0) return -120;
    // Each frame's power (the channels' mean), high-passed per channel for a phone.
    std::vector<double> power(frames, 0.0);
    for (int ch = 0; ch < channels; ++ch) {
        Biquad hp(300, rate);
        for (size_t f = 0; f < frames; ++f) {
            const float x = samples[f * size_t(channels) + size_t(ch)];
            const float y = phone ? hp(x) : x;
            // Averaging power over the channels makes the same signal in both stereo channels read
            // as loud as it would in mono; in one channel only it reads 3 dB lower.
            power[f] += double(y) * y / channels;
        }
    }
    // 50 ms is 2400 frames at 48000 Hz. A shorter clip is measured over its whole length.
    const size_t window = std::min(frames, size_t(std::max(1, rate / 20)));
    double sum = 0, best = 0;
    for (size_t f = 0; f < frames; ++f) {
        // A running sum: the newest frame enters and the one that left the window goes out, so the
        // cost does not grow with the window's length.
        sum += power[f];
        if (f >= window) sum -= power[f - window];
        best = std::max(best, sum);
    }
    const double rms = std::sqrt(std::max(0.0, best) / double(window));
    // An RMS of 1e-6 is -120 dB, so the floor joins the scale without a jump and log10 never sees
    // zero.
    return rms > 1e-6 ? float(20 * std::log10(rms)) : -120.0f;
}

MixResult renderHordeMix(const HordeMix& m) {
    MixResult r;
    const int rate = std::clamp(m.sampleRate, 8000, 192000);
    const float seconds = std::clamp(m.seconds, 0.0f, 600.0f);
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store);
    GameObject& player = w.createObject("Player");
    player.addComponent<Camera>();
    auto& gunSource = w.createObject("Gun", &player).addComponent<AudioSource>();
    const tuning::GunTuning* gun = nullptr;
    // A name that matches no gun leaves `gun` null and the source without a clip from here; the
    // frame loop fires only when there is a clip.
    for (const tuning::GunTuning& g : tuning::kGuns)
        if (m.gun == g.name) gun = &g;
    if (gun)
        gunSource.clip = gun->kind == tuning::GunKind::Launcher ? scenes::sounds::rocketLaunch()
                                                                : scenes::sounds::shot(*gun);
    struct Zombie {
        // Points at a component in the world `w`, so these entries must not outlive it.
        AudioSource* cry;
        float nextCry;
    };
    std::vector<Zombie> horde;
    const int count = std::clamp(m.zombies, 0, 2000);
    for (int i = 0; i < count; ++i) {
        const int kind = i % 5 + 1;
        const float angle = float(i) * 2.39996323f;  // the golden angle: spread all around
        // The square root spreads the zombies evenly over the area instead of crowding them near
        // the listener. With 100 of them the first stands at about 5.6 m and the last at about
        // 39.9 m.
        const float dist = 3 + 37 * std::sqrt((float(i) + 0.5f) / float(std::max(1, count)));
        GameObject& z = w.createObject("Zombie");
        z.setPosition({dist * std::sin(angle), 0, dist * std::cos(angle)});
        const tuning::ZombieKind& zk = tuning::kZombieKinds[size_t(kind - 1)];
        auto& cry = w.createObject("CrySource", &z).addComponent<AudioSource>();
        cry.clip = scenes::sounds::cry(zk);
        auto& run = w.createObject("RunSource", &z).addComponent<AudioSource>();
        run.clip = scenes::sounds::run(zk);
        run.loop = true;
        run.play();
        // First cries are staggered from 0 to 3.7 s, so the horde does not start in unison.
        horde.push_back({&cry, 0.37f * float(i % 11)});
    }
    Mixer mixer(rate, 2);
    ClipBank bank(rate);
    if (m.ahead) {
        std::vector<AudioClipRef> all;
        for (const GameClip& c : gameClips()) all.push_back(c.clip);
        bank.prepare(std::move(all));
    }
    constexpr int kFps = 60;
    // Rounded down to whole samples: 800 at 48000 Hz, but 133 at 8000 Hz, where a rendered second
    // then holds 7980 frames.
    const int frameSamples = rate / kFps;
    const int frames = int(std::lround(seconds * kFps));
    // A fire rate of 10 gives 0.1 s; the fallback of 1 avoids dividing by zero.
    const float shotGap = gun && gun->fireRate > 0 ? 1 / gun->fireRate : 1;
    float nextShot = 0;
    std::vector<float> buffer(size_t(frameSamples) * 2);
    r.samples.reserve(size_t(frames) * buffer.size());
    for (int f = 0; f < frames; ++f) {
        const float now = float(f) / kFps;
        if (gunSource.clip && now >= nextShot) {
            gunSource.play();
            // Counts from the time the shot was due, not from `now`, so rounding to frames does
            // not add up. A gap of 0.07 s fires on frames 0, 5, 9 and 13. At most one shot starts
            // per frame.
            nextShot += shotGap;
        }
        for (Zombie& z : horde)
            if (now >= z.nextCry) {
                z.cry->play();
                // Gaps run from 2.5 to 4.9 s and differ between zombies, which keeps the cries
                // from falling into step.
                z.nextCry += 2.5f + 0.4f * float(z.cry->gameObject().creationOrder() % 7);
            }
        w.step(1.0 / kFps);
        std::vector<VoiceState> voices = collectVoices(w);
        const auto f0 = std::chrono::steady_clock::now();
        bank.fill(voices);  // synthesis, unless made ahead, outside the mixer's timing
        const auto t0 = std::chrono::steady_clock::now();
        r.worstFillSeconds =
            std::max(r.worstFillSeconds, std::chrono::duration<double>(t0 - f0).count());
        // Runs after bank.fill so the voices already carry their samples. Only update and mix
        // count towards mixSeconds; the world's step and collectVoices are in neither timing.
        mixer.update(voices);
        mixer.mix(buffer.data(), frameSamples);
        r.mixSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.heardVoices = std::max(r.heardVoices, mixer.heardVoices());
        r.samples.insert(r.samples.end(), buffer.begin(), buffer.end());
    }
    r.clipsMadeInFrames = bank.madeOnDemand();
    r.peak = peakOf(r.samples);
    // Counts single samples, so a stereo frame over in both channels counts twice.
    r.clipped = int(std::count_if(r.samples.begin(), r.samples.end(),
                                  [](float x) { return std::fabs(x) >= 1.0f; }));
    return r;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate,
              std::string& error) {
    if (channels < 1 || channels > 8 || rate <= 0) {
        error = "bad channel count or sample rate";
        return false;
    }
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    // Writes the lowest byte first, as RIFF requires, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        f.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        f.write(b, 2);
    };
    // RIFF sizes are 32-bit. The longest render renderHordeMix allows, 600 s of stereo at 192000
    // Hz, takes 460.8 MB and fits.
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The 36 counts what follows this field before the samples: "WAVE" (4), the format chunk (8 +
    // 16) and the data chunk's header (8).
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float x : samples) {
        // NaN and infinities become silence, as lround has no defined result for them. Full scale
        // maps to 32767 and -32767.
        const float c = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
        u16(uint16_t(int16_t(std::lround(c * 32767))));
    }
    // Pushes buffered bytes out now, so that a full disk shows in the check below instead of going
    // unnoticed when the stream closes.
    f.flush();
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace horde::frontend
