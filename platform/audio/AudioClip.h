// A sound clip: a name and a length, with samples once a window plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace horde {

// How the window makes a clip's samples: the kind of sound, set by the scene that makes the
// clip, and for a shot or a zombie's voice whose it is (the gun's number 1 to 12, the zombie's
// kind 1 to 5, as the tuning tables number them). A clip's name is only its name.
struct SoundRecipe {
    enum class Kind : uint8_t {
        None,  // no recipe: the window warns and plays a quiet blip
        Shot,
        SuppressedShot,
        RocketLaunch,
        Pump,
        Reload,
        AimIn,
        HitTick,
        KillTick,
        DryFire,
        Cry,
        Run,
        Footsteps,
        Gate,
        Siren,
        MenuSong,
        March,
        NationalDay,
    };
    Kind kind = Kind::None;
    int of = 0;  // the gun of a shot, the zombie kind of a cry or a run; 0 otherwise
    constexpr bool operator==(const SoundRecipe&) const = default;
};

// Headless runs need only the name and the length; the frontend fills `samples` (interleaved
// floats in [-1, 1]) when it synthesises the game's sounds. Shared and never changed once made.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples{};
    SoundRecipe recipe{};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef makeClip(std::string name, float lengthSeconds, SoundRecipe recipe = {}) {
    AudioClip c{std::move(name), lengthSeconds};
    c.recipe = recipe;
    return std::make_shared<const AudioClip>(std::move(c));
}

}  // namespace horde
