// Sound output: a mixer of the world's playing sources, fed to an SDL audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace horde {
class World;
}

namespace horde::frontend {

class ClipBank;

// One source as the game thread last saw it.
struct VoiceState {
    uint64_t id = 0;      // stable per source (its creation order)
    uint64_t serial = 0;  // the source's play serial: a new value restarts the voice
    AudioClipRef clip;
    double time = 0;  // seconds into the clip, on game time
    float gain = 1;   // source volume times master volume (0 when muted)
    bool loop = false;
    bool playing = false;  // false while paused or stopped
};

// Mixes voices into interleaved float frames. update() runs on the game thread, mix() on the
// audio thread; a mutex guards the hand-over (mix holds it for one buffer, update for a copy).
// Each voice plays from its own cursor in real time; the cursor jumps to the source's game time
// when the voice is (re)started or when the two differ by more than kResync seconds (a time
// scale other than 1, a long frame). Clips are resampled linearly; mono clips go to every
// output channel, a stereo clip's channels to the first two. Clips without samples are silent.
class Mixer {
public:
    static constexpr double kResync = 0.15;
    Mixer(int sampleRate, int channels);

    void update(const std::vector<VoiceState>& voices);
    // Adds nothing and writes zeros while paused.
    void setPaused(bool paused);
    // Writes `frames` frames of `channels` floats to `out`, clamped to [-1, 1].
    void mix(float* out, int frames);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

private:
    struct Voice {
        VoiceState state;
        double cursor = 0;
        bool ended = false;  // a non-looping clip ran out before the game said so
    };
    std::mutex mutex_;
    std::vector<Voice> voices_;
    int rate_, channels_;
    bool paused_ = false;
};

// The voices of a world's playing sources (the Audio service's list) at the master volume.
std::vector<VoiceState> collectVoices(World& world);

// The SDL audio device. Opening may fail (no sound card, no server): the game then runs
// silently and ok() reads false. The game's clips come without samples: update() gives each
// voice its clip's synthesised copy (ClipBank, frontend/ClipSynth.h), made on the game thread
// the first frame a source holds the clip, so the audio thread only reads samples.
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
