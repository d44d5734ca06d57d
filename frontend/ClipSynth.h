// The game's sounds, made by the game itself: samples for every clip name the scenes use.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/AudioOut.h"
#include "platform/audio/AudioClip.h"

namespace horde::frontend {

// Clip lengths above this are cut to it (a bad length must not exhaust memory).
inline constexpr float kMaxClipSeconds = 300;

// Mono samples of the clip `name` lasting `seconds` at `sampleRate`: lround(seconds * rate) of
// them (none when the length or the rate is not positive), peak below 1, the same on every call
// (the noise is seeded from the name). What each name sounds like:
//   gunShot_<gun>         noise crack, low thump and tail, heavier for a gun of more damage
//   supressedShot_<gun>   quieter, low-passed shot with the action's click
//   rocketLaunch          deep thump and a rising then fading whoosh
//   shotgunPump, reload   slides and clicks; aimIn: one short click
//   hitTick, killTick     the hit marker's bright knock; the kill's adds a lower second one
//   dryFire               the dry click of a trigger on an empty magazine
//   zombie<k>_cry         noise-modulated saw growl, pitch swept up then down, pitch by kind
//   zombie<k>_run         footfalls at the kind's running pace with panting grunts (a loop)
//   footsteps             soft thuds at a walking pace (a loop)
//   gateOpen              low rumble with a creak and a closing clank; zombiesFall: a siren
//   menuSong, menuMarch, nationalDaySong   looping tunes of notes: a melody over a bass; the
//                         march with drums in a marching rhythm, the national-day song brighter
// The loops and the songs wrap seamlessly at the clip's end. Any other name gets a quiet blip.
std::vector<float> synthesizeClip(std::string_view name, float seconds, int sampleRate);

// Whether `name` is one of those above (with a gun or zombie kind of the tuning tables).
bool knownClipName(std::string_view name);

// The bus a clip plays on and whether it is heard from its source's place: zombies' cries and
// runs (zombies), the gate and the siren (world) are placed; the guns, reloads and aim
// (weapons), the footsteps (world), the songs (music), the HUD's ticks and unknown names (ui)
// are the player's own and heard as they are.
struct ClipRole {
    Bus bus = Bus::Ui;
    bool placed = false;
};
ClipRole clipRole(std::string_view name);

// The sampled copies of the world's sampleless clips, by name and length. Game thread only.
class ClipBank {
public:
    // Copies longer than this are dropped once no voice uses them (the songs, ~30 MB each).
    static constexpr float kKeepSeconds = 10;
    explicit ClipBank(int sampleRate) : rate_(sampleRate) {}

    // `clip` itself when null or already sampled, else its copy with samples at the bank's rate
    // (synthesised at the first ask, shared after).
    AudioClipRef sampled(const AudioClipRef& clip);
    // Gives every voice its sampled clip, then drops the long copies no voice uses.
    void fill(std::vector<VoiceState>& voices);
    size_t size() const { return clips_.size(); }

private:
    struct Entry {
        AudioClipRef clip;
        bool used = false;
    };
    int rate_;
    std::map<std::pair<std::string, float>, Entry> clips_;
};

}  // namespace horde::frontend
