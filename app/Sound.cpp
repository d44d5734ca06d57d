// Measuring and writing the game's sounds from the command line.
#include "app/Sound.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/CliOptions.h"
#include "frontend/ClipSynth.h"
#include "frontend/SoundCheck.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::app {

namespace {

constexpr const char* kSoundFooter =
    R"(Levels are dBFS: the peak, the loudest 50 ms (RMS), and the loudest 50 ms through a 300 Hz
high-pass (what a phone speaker plays). Exit status: 0 done; 1 the WAV file could not be
written; 2 an unknown clip or gun, or a value out of range.)";

// Pads to at least six characters, so -6.02 becomes two spaces and -6.0, and -120.0 just fills the
// width. This keeps the list's columns in line.
std::string db(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%6.1f", double(v));
    return b;
}

// Gives the peak, the loudest 50 ms and the high-passed loudest 50 ms, in the order of the list's
// head line. `channels` must match how the samples were made: 1 for a clip, 2 for the mix.
std::string levels(const std::vector<float>& s, int rate, int channels) {
    const float p = frontend::peakOf(s);
    // A peak of 0.5 gives 20 * log10(0.5), about -6.0 dB. 1e-6 is exactly -120 dB, so the floor
    // meets the curve there, and silence never reaches log10(0).
    return db(p > 1e-6f ? 20 * std::log10(p) : -120.0f) + " " +
           db(frontend::loudestDb(s, rate, channels)) + " " +
           db(frontend::loudestDb(s, rate, channels, true));
}

bool write(const SoundOptions& o, const std::vector<float>& s, int channels, std::ostream& out,
           std::ostream& err) {
    std::string error;
    // On failure the reason goes to `err` and the false result becomes exit status 1 in runSound.
    if (!frontend::writeWav(o.out.string(), s, channels, o.rate, error)) {
        err << "horde sound: " << error << "\n";
        return false;
    }
    out << "wrote " << o.out.string() << "\n";
    return true;
}

}  // namespace

// The callbacks below hold `o` by reference and run during parsing, so the caller must keep it
// alive until the parse is over.
void addSoundOptions(CLI::App& sound, SoundOptions& o) {
    sound.footer(kSoundFooter);
    sound
        .add_option("CLIP", o.clip,
                    "a clip of the game (none: list them with their levels),\n"
                    "or 'mix': a recorded fight through the game's mixer")
        ->type_name("");
    cli::addPath(sound, "--out", "FILE", "write the clip or the mix to FILE as a 16-bit WAV",
                 "a file", o.out);
    cli::addValue(sound, "--length", "S",
                  "seconds of the clip (default: its length in the game)\n"
                  "or of the mix (default 4)",
                  [&o](const std::string& s) {
                      char* end = nullptr;
                      const double v = std::strtod(s.c_str(), &end);
                      // Refuses text with no number at its start, text left over after the number
                      // (as in 3s), and values out of range. The range test is negated so that
                      // NaN, which fails every comparison, is refused too.
                      if (end == s.c_str() || *end || !(v >= 0.01 && v <= 300))
                          cli::refuse("--length needs a number of seconds from 0.01 to 300");
                      o.length = v;
                  });
    // The limits also make the narrowing to int lossless, here and for --zombies.
    cli::addWholeNumber(sound, "--rate", "HZ", "samples a second (default 48000)", 8000, 192000, "",
                        [&o](long long v) { o.rate = int(v); });
    cli::addWholeNumber(sound, "--zombies", "N", "zombies in the mix (default 100)", 0, 1000, "",
                        [&o](long long v) { o.zombies = int(v); });
    cli::addValue(sound, "--gun", "NAME", "the gun fired in the mix (default uzi)",
                  [&o](const std::string& s) {
                      // The match is exact, including case. Reaching the end of the loop means
                      // that no gun has the name, and `o.gun` is left untouched.
                      for (const tuning::GunTuning& g : tuning::kGuns)
                          if (s == g.name) {
                              o.gun = s;
                              return;
                          }
                      cli::refuse("--gun needs one of the game's guns (pistel1 ... rocket)");
                  });
    // Runs once the options have been read, so CLIP is final wherever it stood among the words.
    // The empty clip and "mix" pass first because neither is looked up as a clip.
    sound.callback([&o] {
        if (o.clip.empty() || o.clip == "mix") return;
        if (!frontend::gameClip(o.clip))
            cli::refuse("sound needs a clip of the game ('horde sound' lists them), or 'mix'");
    });
}

// Handles the list first, then the mix, then a single clip by name. The list uses only the rate;
// --out and --length have no effect on it.
int runSound(const SoundOptions& o, std::ostream& out, std::ostream& err) {
    if (o.clip.empty()) {
        out << "clip                      length   peak  loud50  phone\n";
        for (const frontend::GameClip& c : frontend::gameClips()) {
            const auto s = frontend::synthesizeClip(*c.clip, o.rate);
            std::string name = c.name;
            // Pads the name to 24 characters to match the head line. Taking the larger size keeps
            // resize from cutting off a longer name.
            name.resize(std::max<size_t>(name.size(), 24), ' ');
            char len[16];
            std::snprintf(len, sizeof len, "%7.2f", double(c.seconds));
            out << name << " " << len << " " << levels(s, o.rate, 1) << "\n";
        }
        return 0;
    }
    if (o.clip == "mix") {
        frontend::HordeMix m;
        m.zombies = o.zombies;
        m.gun = o.gun;
        // 0 can only mean that no length was given, since the parser accepts nothing below 0.01.
        m.seconds = o.length > 0 ? float(o.length) : 4;
        m.sampleRate = o.rate;
        const frontend::MixResult r = frontend::renderHordeMix(m);
        out << "mix of " << m.zombies << " zombies and the " << m.gun << ", " << m.seconds
            << " s: peak/loud50/phone " << levels(r.samples, o.rate, 2) << " dBFS, " << r.clipped
            << " samples clipped, at most " << r.heardVoices << " voices heard\n";
        // The || binds before the ?:, so without --out nothing is written and the status is 0. The
        // levels are already printed by then and stay on `out` even if writing fails.
        return o.out.empty() || write(o, r.samples, 2, out, err) ? 0 : 1;
    }
    const AudioClipRef clip = frontend::gameClip(o.clip);
    // The parser's callback refuses unknown names earlier; this check covers a caller that fills
    // SoundOptions itself, and keeps the null clip from being dereferenced below.
    if (!clip) {
        err << "horde sound: no clip '" << o.clip << "' ('horde sound' lists them)\n";
        return 2;
    }
    const float seconds = o.length > 0 ? float(o.length) : clip->length;
    const auto s = frontend::synthesizeClip(clip->recipe, clip->name, seconds, o.rate);
    out << o.clip << " " << seconds << " s: peak/loud50/phone " << levels(s, o.rate, 1)
        << " dBFS\n";
    return o.out.empty() || write(o, s, 1, out, err) ? 0 : 1;
}

}  // namespace horde::app
