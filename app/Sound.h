// `horde sound`: the game's clips and a recorded fight, measured or written to WAV files.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace horde::app {

struct SoundOptions {
    std::string clip;  // a clip's name, "mix" for the recorded fight, empty for the list
    std::filesystem::path out;
    double length = 0;  // seconds; 0: the clip's game length (the fight: 4)
    int rate = 48000;
    int zombies = 100;
    std::string gun = "uzi";
};

// The words of `horde sound` on `sound`: CLIP, --out FILE, --length S, --rate HZ, --zombies N,
// --gun NAME, with the command's help. An unknown clip or gun, or a value out of range, is
// refused when the command line is parsed.
void addSoundOptions(CLI::App& sound, SoundOptions& options);

// Without a clip: every clip of the game with its length and its levels (the peak, the
// loudest 50 ms, the loudest 50 ms through a phone speaker's 300 Hz high-pass). With one: its
// levels, and with --out the clip (mono) written as a 16-bit WAV file. With "mix": a fight of
// --zombies zombies around the player firing --gun, through the game's own mixer, its levels,
// clipped samples and mixing cost, and with --out the stereo mix. Exit status: 0 done; 1 the
// file could not be written.
int runSound(const SoundOptions& options, std::ostream& out, std::ostream& err);

}  // namespace horde::app
