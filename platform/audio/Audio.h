// The audio service: the master volume, the world's sources, and a record of what was played.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace horde {

class AudioSource;

// One start of a sound (a resume counts too, marked as such).
struct PlayedSound {
    double time;     // game clock at the call
    uint64_t frame;  // frame count at the call
    std::string clip;
    std::string object;  // name of the source's object
    float volume;        // the source's volume times the master volume at the call
    bool loop;
    bool resumed;
};

class Audio : public Service {
public:
    static constexpr int kPhase = 300;
    static constexpr size_t kRecordLimit = 4096;  // oldest entries are dropped beyond it
    explicit Audio(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    // 0 silences everything the world plays; kept for the world's life, across scene loads.
    float masterVolume() const { return master_; }
    void setMasterVolume(float v);

    // Latest kRecordLimit starts, oldest first; playedCount() counts all since the last clear.
    const std::deque<PlayedSound>& played() const { return played_; }
    uint64_t playedCount() const { return playedCount_; }
    void clearPlayed();
    // Whether `clip` was started at least once since the last clear.
    bool wasPlayed(const std::string& clip) const;

    // Live sources in creation order (what the mixer reads).
    std::vector<AudioSource*> sources() const;

    void add(AudioSource& s);
    // A source that starts playing: advanced each frame until it has stopped (only those: a
    // horde's thousands of quiet sources cost nothing a frame).
    void ticks(AudioSource& s);
    void record(PlayedSound p);
    void advance(float dt) override;

private:
    float master_ = 1;
    std::deque<PlayedSound> played_;
    uint64_t playedCount_ = 0;
    std::vector<Ref<AudioSource>> sources_;  // creation order; gone ones are dropped now and then
    std::vector<Ref<AudioSource>> ticking_;  // playing or paused
    uint32_t frames_ = 0;
};

}  // namespace horde
