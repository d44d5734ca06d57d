// A sound clip: a name and a length, with samples once a window plays it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace horde {

// Headless runs need only the name and the length; the frontend fills `samples` (interleaved
// floats in [-1, 1]) when it synthesises the game's sounds. Shared and never changed once made.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples{};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef makeClip(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), lengthSeconds});
}

}  // namespace horde
