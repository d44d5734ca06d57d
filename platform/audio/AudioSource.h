// An audio source: plays one clip at a time from its object, in game time.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace horde {

// Playback runs on game time (frame step 7, the Audio service): a non-looping clip stops by
// itself once its length of scaled game time has passed; a looping one wraps. The frontend
// mixes what is playing at time() into the output at volume() times the master volume.
//
// play()     starts the clip from its start, restarting it if it is playing; on a paused
//            source it resumes instead. Without a clip, or on a disabled source or inactive
//            object, it does nothing.
// pause()    holds the position; isPlaying() reads false until play() or unPause().
// stop()     ends playback and rewinds.
// Disabling the source or deactivating its object stops it; with playOnAwake it starts
// playing each time it is enabled.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to [0, 1]

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    double time() const { return time_; }  // seconds into the clip
    // Goes up by one at every start from the beginning (for the mixer to restart its voice).
    uint64_t playSerial() const { return serial_; }

    void advance(float dt);  // the Audio service calls it, from play() until it stops

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void hashState(StateHasher& h) const override;

private:
    friend class Audio;
    bool ticking_ = false;  // in the Audio service's list of sources to advance
    float volume_ = 1;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    uint64_t serial_ = 0;
};

}  // namespace horde
