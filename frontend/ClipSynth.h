// The game's sounds, made by the game itself: samples for every recipe the scenes' clips carry.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/AudioOut.h"
#include "platform/audio/AudioClip.h"

namespace horde::frontend {

// Clip lengths above this are cut to it (a bad length must not exhaust memory).
inline constexpr float kMaxClipSeconds = 300;

// Mono samples of a clip of `recipe` lasting `seconds` at `sampleRate`: lround(seconds * rate)
// of them (none when the length or the rate is not positive), peak below 1, the same on every
// call (the noise is seeded from the clip's `name`, which chooses nothing else). What each
// recipe sounds like (the scenes' clip names in brackets):
//   Shot (gunShot_<gun>)  noise crack, a 300 Hz-2 kHz body, low thump and tail, heavier for a
//                         gun of more damage, with its own brightness, tail and action ring
//   SuppressedShot        quieter, low-passed shot with the action's click
//   RocketLaunch          deep thump and a rising then fading whoosh
//   Pump, Reload          slides and clicks; AimIn: one short click
//   HitTick, KillTick     the hit marker's bright knock; the kill's adds a lower second one
//   DryFire               the dry click of a trigger on an empty magazine
//   Cry (zombie<k>_cry)   a growl through two moving formants (the kind's mouth opening and
//                         closing), its own pitch, pitch curve and length; the runner shrieks
//   Run (zombie<k>_run)   footfalls at the kind's running pace with panting grunts (a loop)
//   Footsteps             soft thuds at a walking pace (a loop)
//   Gate                  low rumble with a creak and a closing clank; Siren: a siren
//   MenuSong, March, NationalDay   looping tunes of notes: a melody over a bass; the
//                         march with drums in a marching rhythm, the national-day song brighter
// The loops and the songs wrap seamlessly at the clip's end. A recipe that is not known (None,
// or a gun or zombie kind the tuning tables lack) gets a quiet blip.
// `variant` (0 and up) makes another take of the same sound: for a shot or a cry other noise
// (and for a cry a pitch and a mouth a few per cent off); variant 0 is the clip itself.
std::vector<float> synthesizeClip(const SoundRecipe& recipe, std::string_view name, float seconds,
                                  int sampleRate, int variant = 0);
inline std::vector<float> synthesizeClip(const AudioClip& clip, int sampleRate, int variant = 0) {
    return synthesizeClip(clip.recipe, clip.name, clip.length, sampleRate, variant);
}

// Takes the bank makes of a clip and plays in turn: kVariants for shots and cries, else 1.
inline constexpr int kVariants = 3;
int clipVariants(const SoundRecipe& recipe);

// The same for a song, but only its one loop: the bars fitted a whole number of times into
// `seconds`, once (what the bank keeps and the mixer loops; the clip's start, sample for
// sample). Any other clip: synthesizeClip's.
std::vector<float> synthesizeLoop(const SoundRecipe& recipe, std::string_view name, float seconds,
                                  int sampleRate);

// Whether `recipe` is one of those above (with a gun or zombie kind of the tuning tables).
bool knownRecipe(const SoundRecipe& recipe);

// The bus a clip plays on and whether it is heard from its source's place: zombies' cries and
// runs (zombies), the gate and the siren (world) are placed; the guns, reloads and aim
// (weapons), the footsteps (world), the songs (music), the HUD's ticks and unknown recipes (ui)
// are the player's own and heard as they are.
struct ClipRole {
    Bus bus = Bus::Ui;
    bool placed = false;
};
ClipRole clipRole(const SoundRecipe& recipe);

// The sampled copies of the world's sampleless clips, by name and length. sampled() and fill()
// are for the game thread; prepare() has a worker thread make a list of clips ahead, so that the
// game thread never waits for them.
class ClipBank {
public:
    // Copies longer than this are dropped once no voice uses them, except the songs, kept as
    // their one loop (~4 MB each) across scene loads.
    static constexpr float kKeepSeconds = 10;
    explicit ClipBank(int sampleRate) : rate_(sampleRate) {}
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    // Starts making `clips` (their recipes at their lengths), in order, on a worker thread (once
    // a bank). Until one is made, sampled() gives it back without samples (silent) rather than
    // making it. A clip without a known recipe is made as a blip, with a warning on stderr
    // (once a clip name).
    void prepare(std::vector<AudioClipRef> clips);
    bool ready() const;  // everything prepare() was given is made (true without a prepare())
    void waitReady();

    // `clip` itself when null or already sampled, else its copy with samples at the bank's rate
    // (synthesised at the first ask, shared after; a song's copy holds its one loop). A clip of
    // several takes (clipVariants) gives take `take` modulo their count. Keyed by the clip's
    // name, length and recipe.
    AudioClipRef sampled(const AudioClipRef& clip, uint64_t take = 0);
    // Gives every voice its sampled clip, each start of a source the next take (by its play
    // serial), then drops the long copies no voice uses.
    void fill(std::vector<VoiceState>& voices);
    size_t size() const;  // copies held
    // Copies sampled() had to make itself, on the caller's thread.
    size_t madeOnDemand() const { return madeOnDemand_; }

private:
    struct Entry {
        AudioClipRef clip;
        bool used = false;
        bool pending = false;  // on the worker's list, not made yet
    };
    // name, length, take, recipe
    using Key = std::tuple<std::string, float, int, SoundRecipe::Kind, int>;
    AudioClipRef make(const Key& key) const;
    int rate_;
    mutable std::mutex mutex_;
    std::map<Key, Entry> clips_;
    mutable std::set<std::string> warned_;  // clip names told to have no recipe
    std::thread worker_;
    std::atomic<bool> stop_{false};
    bool done_ = false;
    size_t madeOnDemand_ = 0;
};

}  // namespace horde::frontend
