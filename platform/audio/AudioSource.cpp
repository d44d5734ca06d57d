// Audio source playback state on game time.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"

namespace horde {

void AudioSource::setVolume(float v) {
    // The comparison fails only for NaN, which leaves the old volume in place.
    if (v == v) volume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::awake() { world().service<Audio>().add(*this); }

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::play() {
    if (!clip || !isActiveAndEnabled()) return;
    // A resume keeps the position and the serial, so the mixer does not restart its voice.
    bool resumed = playing_ && paused_;
    if (!resumed) {
        time_ = 0;
        ++serial_;
    }
    playing_ = true;
    paused_ = false;
    Audio& audio = world().service<Audio>();
    // Harmless on a restart, as a source already in the ticking list is not added twice.
    audio.ticks(*this);
    audio.record({world().time().time(), world().time().frameCount(), clip->name, gameObject().name,
                  volume_ * audio.masterVolume(), loop, resumed});
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

// Leaves the ticking list alone; the Audio service drops the source on its next advance.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::advance(float dt) {
    if (!playing_ || paused_) return;
    double len = clip ? clip->length : 0;
    time_ += dt;
    if (time_ < len) return;
    if (loop && len > 0) {
        // Keeps the overshoot so the loop stays in time: 2.1 seconds into a 2 second clip becomes
        // 0.1.
        time_ = std::fmod(time_, len);
    } else if (!loop) {
        stop();
    }
}

void AudioSource::hashState(StateHasher& h) const {
    h.add(playing_);
    h.add(paused_);
    h.add(time_);
}

}  // namespace horde
