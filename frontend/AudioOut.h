// Sound output: a mixer of the world's playing sources, fed to an SDL audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Spatial.h"

namespace horde {
class World;
}

namespace horde::frontend {

class ClipBank;

// The mixer's groups of sounds, each with its own gain and voice limit.
enum class Bus { Weapons, Zombies, World, Music, Ui };
inline constexpr int kBusCount = 5;

// One source as the game thread last saw it.
struct VoiceState {
    uint64_t id = 0;      // stable per source (its creation order)
    uint64_t serial = 0;  // the source's play serial: a new value restarts the voice
    AudioClipRef clip;
    double time = 0;  // seconds into the clip, on game time
    float gain = 1;   // source volume times master volume (0 when muted)
    bool loop = false;
    bool playing = false;  // false while paused or stopped
    Bus bus = Bus::Ui;
    // Where it is heard from (Spatial.h): per-ear gains and the muffling low-pass; a source
    // without a place (the player's own gun, the HUD, the music) keeps 1, 1 and no filter.
    float left = 1, right = 1;
    float cutoffHz = Placement::kOpenHz;
};

// Mixes voices into interleaved float frames. update() runs on the game thread, mix() on the
// audio thread; a mutex guards the hand-over (mix holds it for one buffer, update for a copy).
// Each voice plays from its own cursor in real time; the cursor jumps to the source's game time
// when the voice is (re)started or when the two differ by more than kResync seconds (a time
// scale other than 1, a long frame). Clips are resampled linearly; mono clips go to every
// output channel, a stereo clip's channels to the first two. Clips without samples are silent.
//
// A voice is heard at gain times its bus's gain times its left (first channel) and right
// (second channel) gains, through its low-pass; a gain that changes on a live voice glides over
// one buffer (no zipper clicks), a new voice starts at its level (the shot's crack stays sharp).
// Each bus keeps only its loudest voices (BusSetup: one-shots and loops counted apart, so
// only the nearest few zombies' running loops play); the rest go on silently in time. The
// music bus is ducked while any weapon, zombie or world voice is heard. The master goes
// through a limiter (instant attack, kRelease seconds' release) whose output never passes
// kCeiling: a crowd of sources turns the whole mix down instead of clipping it.
class Mixer {
public:
    static constexpr double kResync = 0.15;
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    static constexpr float kRelease = 0.08f;
    static constexpr float kMusicDuck = 0.5f;  // -6 dB
    // A restarted shot or cry rings on as a tail (the newest kTails of a source); every start
    // of one is kPitchSpread of pitch and kGainSpreadDb of level either way, from its source
    // and play serial (the same starts sound the same).
    static constexpr int kTails = 4;
    static constexpr float kPitchSpread = 0.03f;
    static constexpr float kGainSpreadDb = 0.75f;
    struct BusSetup {
        float gain = 1;
        int oneShots = 8;  // voices heard at once (the loudest)
        int loops = 4;
    };
    static constexpr BusSetup kBuses[kBusCount] = {
        {1, 8, 2},     // weapons: automatic fire's overlapping tails
        {1, 8, 4},     // zombies: the nearest cries, the nearest four running loops
        {1, 4, 4},     // world: the gate, the siren, the player's footsteps
        {0.8f, 2, 2},  // music
        {1, 4, 2},     // ui: hit and kill ticks
    };
    Mixer(int sampleRate, int channels);

    void update(const std::vector<VoiceState>& voices);
    // Adds nothing and writes zeros while paused.
    void setPaused(bool paused);
    // A bus's gain (clamped to [0, 2]; NaN ignored), on top of its setup's.
    void setBusGain(Bus bus, float gain);
    // Writes `frames` frames of `channels` floats to `out`, never beyond +-kCeiling.
    void mix(float* out, int frames);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Voices heard in the last update (within their bus's limits).
    int heardVoices() const;
    // The limiter's gain after the last mix (1: untouched).
    float limiterGain() const;

private:
    struct Voice {
        VoiceState state;
        double cursor = 0;
        bool ended = false;          // a non-looping clip ran out before the game said so
        bool heard = true;           // within its bus's voice limit
        bool fresh = true;           // starts at its gains without a glide
        float gainL = 0, gainR = 0;  // the gains it reached at the last buffer's end
        float lp[2] = {0, 0};        // low-pass state of the first two channels
        float pitch = 1, vary = 1;   // this start's pitch and gain factors
        bool tail = false;           // a restarted take still ringing
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int rate_, channels_;
    bool paused_ = false;
    float busGain_[kBusCount] = {1, 1, 1, 1, 1};
    float duck_ = 1;     // the music's present duck gain
    float limiter_ = 1;  // the limiter's present gain
};

// The voices of a world's playing sources (the Audio service's list) at the master volume,
// each on its clip's bus (clipRole, ClipSynth.h). A placed clip (zombies, the gate, the siren)
// is heard from its object's position by the listener: the view camera (the enabled camera
// with the lowest depth that is not drawn over another); with no camera it is heard as it is.
std::vector<VoiceState> collectVoices(World& world);
// The view camera's ear; false when the world has no camera.
bool viewListener(World& world, Listener& out);

// The SDL audio device. Opening may fail (no sound card, no server): the game then runs
// silently and ok() reads false. The game's clips come without samples: update() gives each
// voice its clip's synthesised copy (ClipBank, frontend/ClipSynth.h). Once the device is open
// every clip of the game is made ahead on the bank's worker thread (the songs first, then the
// rest, under a second in all), so no frame waits for synthesis: a clip asked for before it is
// made joins in at its source's time once it is. The audio thread only reads samples.
class AudioOut {
public:
    AudioOut();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    bool ok() const { return device_ != 0; }
    void update(World& world);
    void setPaused(bool paused);
    Mixer* mixer() { return mixer_.get(); }

private:
    static void callback(void* self, uint8_t* stream, int bytes);
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<ClipBank> clips_;
    uint32_t device_ = 0;
};

}  // namespace horde::frontend
