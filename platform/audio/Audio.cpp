// Master volume, the play record and advancing the world's audio sources.
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace horde {

void Audio::setMasterVolume(float v) {
    if (v == v) master_ = std::clamp(v, 0.0f, 1.0f);
}

void Audio::clearPlayed() {
    played_.clear();
    playedCount_ = 0;
}

bool Audio::wasPlayed(const std::string& clip) const {
    return std::any_of(played_.begin(), played_.end(),
                       [&](const PlayedSound& p) { return p.clip == clip; });
}

void Audio::record(PlayedSound p) {
    played_.push_back(std::move(p));
    ++playedCount_;
    while (played_.size() > kRecordLimit) played_.pop_front();
}

void Audio::add(AudioSource& s) {
    // Sources come in creation order: a new one goes at the end. The odd late one is placed
    // among the live ones, after the gone ones are dropped (the search reads every entry it
    // meets).
    if (sources_.empty() ||
        (sources_.back() && sources_.back()->creationOrder() < s.creationOrder())) {
        sources_.emplace_back(s);
        return;
    }
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    auto at = std::upper_bound(
        sources_.begin(), sources_.end(), s.creationOrder(),
        [](uint64_t order, const Ref<AudioSource>& r) { return order < r->creationOrder(); });
    sources_.insert(at, Ref<AudioSource>(s));
}

void Audio::ticks(AudioSource& s) {
    if (s.ticking_) return;
    s.ticking_ = true;
    ticking_.emplace_back(s);
}

std::vector<AudioSource*> Audio::sources() const {
    std::vector<AudioSource*> out;
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) out.push_back(s);
    return out;
}

void Audio::advance(float dt) {
    if (++frames_ % 64 == 0) std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    size_t kept = 0;
    for (size_t i = 0; i < ticking_.size(); ++i) {
        AudioSource* s = ticking_[i].get();
        if (!s) continue;
        s->advance(dt);
        if (s->isPlaying() || s->isPaused())
            ticking_[kept++] = ticking_[i];
        else
            s->ticking_ = false;
    }
    ticking_.resize(kept);
}

}  // namespace horde
