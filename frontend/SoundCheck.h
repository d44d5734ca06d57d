// Sound made checkable: clips and whole mixes rendered offline, their levels, and WAV files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace horde::frontend {

// One of the game's clips as its scenes make it: the name, the length and the clip itself
// (with its recipe).
struct GameClip {
    std::string name;
    float seconds;
    AudioClipRef clip;
};
// Every clip the game plays (scenes/SoundClips.h), in the order of the README's table: the guns'
// shots (plain and, for pistols and rifles, suppressed), the weapons' other sounds, the HUD's cues,
// the zombies' cries and running loops, the player's footsteps, the gate and the siren, the songs.
const std::vector<GameClip>& gameClips();
// The game's length of clip `name`; 0 for a name it does not play.
float gameClipSeconds(std::string_view name);
// The game's clip of that name, or null.
AudioClipRef gameClip(std::string_view name);

// The loudest stretch of `samples` (interleaved, `channels` of them): the RMS over the loudest
// 50 ms window, in dBFS (a full-scale sine reads -3). With `phone`, measured through a 300 Hz
// high-pass first (12 dB an octave), what a phone speaker can play. Silence reads -120.
float loudestDb(const std::vector<float>& samples, int rate, int channels = 1, bool phone = false);
// The largest absolute sample.
float peakOf(const std::vector<float>& samples);

// A fight to listen to: `zombies` zombies of the five kinds around the listener (3 to 40 m,
// all directions, the same places every time), every one running and crying now and then, and
// the player holding the trigger of `gun` (a gun's object name, "uzi") at its fire rate.
struct HordeMix {
    int zombies = 100;
    std::string gun = "uzi";
    float seconds = 4;
    int sampleRate = 48000;
    // The clips made ahead on the bank's worker as the window does, from the first frame;
    // else each is made on the frame that first needs it.
    bool ahead = false;
};
struct MixResult {
    std::vector<float> samples;  // stereo, interleaved
    int heardVoices = 0;         // the most voices heard at once
    int clipped = 0;             // samples at or beyond full scale
    float peak = 0;
    double mixSeconds = 0;         // the mixer's time spent (wall clock), for the benchmark
    double worstFillSeconds = 0;   // the longest frame spent handing voices their samples
    size_t clipsMadeInFrames = 0;  // clips synthesised by a frame (not made ahead)
};
// Runs the fight in a world of its own through the game's own mixer (collectVoices, ClipBank,
// Mixer), frame by frame at 60 frames a second.
MixResult renderHordeMix(const HordeMix& m);

// Writes 16-bit PCM; false with `error` set when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate,
              std::string& error);

}  // namespace horde::frontend
