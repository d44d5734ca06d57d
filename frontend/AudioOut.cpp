// Mixing the world's audio sources and handing the result to SDL's audio callback.
#include "frontend/AudioOut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "frontend/ClipSynth.h"
#include "frontend/Sdl.h"
#include "frontend/SoundCheck.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace horde::frontend {

// Both values are raised to at least 1, since mix() divides by the rate and steps through the
// output buffer by the channel count.
Mixer::Mixer(int sampleRate, int channels)
    : rate_(std::max(1, sampleRate)), channels_(std::max(1, channels)) {}

namespace {

// A voice that fails this test takes no place in its bus's limit, does not duck the music and is
// not counted by heardVoices().
bool isAudible(const VoiceState& s) {
    return s.playing && s.clip && s.gain > 0 && (s.left > 0 || s.right > 0);
}

// NaN and the infinities take the fallback instead of a bound, because std::clamp lets NaN
// through.
float clean(float x, float lo, float hi, float otherwise) {
    return std::isfinite(x) ? std::clamp(x, lo, hi) : otherwise;
}

// Whether a start of this voice is varied and leaves its last start ringing (a gun's shots, a
// zombie's cries), not cut.
bool isTake(const VoiceState& s) {
    // Loops on these two buses are left out: they get no variation and leave no tail.
    return !s.loop && (s.bus == Bus::Weapons || s.bus == Bus::Zombies);
}

// A number in [0, 1) from a source and its start (splitmix64).
float unit(uint64_t id, uint64_t serial, uint64_t salt) {
    // The same id, serial and salt give the same number, so a voice rebuilt at each update keeps
    // its pitch and level without storing a random state.
    uint64_t z = id * 0x9E3779B97F4A7C15ull ^ (serial + salt) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 24 bits, which a float holds exactly, so the result cannot round up to 1.
    return float(z >> 40) / float(1ull << 24);
}

}  // namespace

// Builds the new voice list beside the old one, carrying over the playback state of voices that go
// on, then adds the tails, applies the bus limits and swaps the list in. A source missing from the
// argument loses its voice and its tails. The lock is held throughout, so mix() sees either the
// old list or the new one.
void Mixer::update(const std::vector<VoiceState>& voices) {
    std::lock_guard lock(mutex_);
    std::vector<Voice> next;
    next.reserve(voices.size());
    std::unordered_map<uint64_t, size_t> was;  // the last update's voices by id (not tails)
    was.reserve(voices_.size());
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].tail) was.emplace(voices_[i].state.id, i);
    std::vector<Voice> tails;
    std::unordered_map<uint64_t, size_t> now;  // this update's voices by id
    for (const VoiceState& s : voices) {
        auto found = was.find(s.id);
        // The end iterator stands for a source that had no voice before. voices_ is not changed
        // until the last step, so the iterator stays valid.
        auto it = found == was.end() ? voices_.end() : voices_.begin() + long(found->second);
        // A restarted take leaves its last start ringing as a tail.
        if (it != voices_.end() && it->state.serial != s.serial && it->state.playing &&
            !it->ended && isTake(it->state)) {
            // The copy takes the cursor, reached gains and filter state with it, so the old start
            // rings on without a jump.
            tails.push_back(*it);
            tails.back().tail = true;
        }
        Voice v;
        v.state = s;
        // A gain that is not finite silences the voice, while a bad ear gain falls back to 1 and a
        // bad cutoff to no filter.
        v.state.gain = clean(s.gain, 0, 1, 0);
        v.state.left = clean(s.left, 0, 1, 1);
        v.state.right = clean(s.right, 0, 1, 1);
        v.state.cutoffHz = clean(s.cutoffHz, 20, Placement::kOpenHz, Placement::kOpenHz);
        // The game's time is the default start; it is replaced below when the voice simply goes
        // on.
        v.cursor = s.time;
        if (isTake(s)) {  // each start a few per cent of pitch and about 1.5 dB apart
            // The bracket maps [0, 1) to [-1, 1): a draw of 0.75 gives 0.5 and a pitch of 1.015.
            v.pitch = 1 + kPitchSpread * (2 * unit(s.id, s.serial, 1) - 1);
            // Decibels become a factor here: the lowest draw, -0.75 dB, gives about 0.917, and the
            // highest comes close to 1.09.
            v.vary = std::pow(10.0f, kGainSpreadDb * (2 * unit(s.id, s.serial, 2) - 1) / 20);
        }
        // A new serial or another clip keeps the fresh state, so the voice starts at the game's
        // time. The clip also changes when a synthesised copy takes the place of one without
        // samples.
        if (it != voices_.end() && it->state.serial == s.serial && it->state.clip == s.clip) {
            bool wasPlaying = it->state.playing;
            // A loop's samples may be shorter than the game's clip (a song kept as its one
            // loop): the two clocks are compared on the loop.
            double gap = std::fabs(it->cursor - s.time);
            const size_t frames =
                s.clip && s.clip->sampleRate > 0
                    ? s.clip->samples.size() / size_t(std::max(1, s.clip->channels))
                    : 0;
            if (s.loop && frames > 0) {
                const double loop = double(frames) / s.clip->sampleRate;
                gap = std::fmod(gap, loop);
                // The shorter way round the loop counts: in a 2 s loop, a cursor at 0.05 and a
                // game time of 1.95 are 1.9 apart directly but 0.1 across the seam, so the voice
                // plays on.
                gap = std::min(gap, loop - gap);
            }
            // Both sides must be playing, so a voice resumed from a pause starts again from the
            // game's time.
            if (wasPlaying && s.playing && gap <= kResync) {
                v.cursor = it->cursor;
                v.ended = it->ended;
                // Carried over because several updates may come before one mix(); a voice not yet
                // mixed must still start without a glide.
                v.fresh = it->fresh;
                v.gainL = it->gainL;
                v.gainR = it->gainR;
                v.lp[0] = it->lp[0];
                v.lp[1] = it->lp[1];
            }
        }
        now.emplace(s.id, next.size());
        next.push_back(std::move(v));
    }
    // The tails follow their source's place and level while it lives, the newest kTails of each.
    for (const Voice& t : voices_)
        if (t.tail) tails.push_back(t);
    // Sorting by id, then by falling serial, puts each source's newest tails first, so the count
    // below drops the oldest.
    std::stable_sort(tails.begin(), tails.end(), [](const Voice& a, const Voice& b) {
        return a.state.id != b.state.id ? a.state.id < b.state.id : a.state.serial > b.state.serial;
    });
    uint64_t lastId = 0;
    int count = 0;
    for (Voice& t : tails) {
        auto src = now.find(t.state.id);
        // Ended and orphaned tails are skipped before counting, so they use up none of the kTails
        // places.
        if (src == now.end() || t.ended) continue;
        count = t.state.id == lastId ? count + 1 : 1;
        lastId = t.state.id;
        if (count > kTails) continue;
        // This reference points into next, so it must be read before the push_back below, which
        // may move the elements. The tail keeps its own playing flag and rings out even if its
        // source has stopped.
        const VoiceState& s = next[src->second].state;
        t.state.gain = s.gain;
        t.state.left = s.left;
        t.state.right = s.right;
        t.state.cutoffHz = s.cutoffHz;
        next.push_back(std::move(t));
    }
    // Each bus keeps its loudest voices (the nearest, for placed ones); ties go to the older.
    std::vector<Voice*> order;
    // Pointers are taken only now, when next has stopped growing.
    for (Voice& v : next)
        if (isAudible(v.state)) order.push_back(&v);
    std::stable_sort(order.begin(), order.end(), [](const Voice* a, const Voice* b) {
        const float la = a->state.gain * std::max(a->state.left, a->state.right);
        const float lb = b->state.gain * std::max(b->state.left, b->state.right);
        return la > lb;
    });
    int oneShots[kBusCount] = {}, loops[kBusCount] = {};
    for (Voice* v : order) {
        const int b = std::clamp(int(v->state.bus), 0, kBusCount - 1);
        int& used = v->state.loop ? loops[b] : oneShots[b];
        // With a limit of 8, the voice that finds 8 already used is the first one left unheard.
        // Inaudible voices never reach this loop, so their flag means nothing without isAudible().
        v->heard = used < (v->state.loop ? kBuses[b].loops : kBuses[b].oneShots);
        if (v->heard) ++used;
    }
    voices_ = std::move(next);
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::setBusGain(Bus bus, float gain) {
    std::lock_guard lock(mutex_);
    const int b = int(bus);
    // The self-comparison is false only for NaN. A bus value outside the array is ignored too.
    if (b >= 0 && b < kBusCount && gain == gain) busGain_[b] = std::clamp(gain, 0.0f, 2.0f);
}

int Mixer::heardVoices() const {
    std::lock_guard lock(mutex_);
    // mix() can mark voices ended between updates, so this count may fall without a new update.
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
        return v.heard && !v.ended && isAudible(v.state);
    }));
}

float Mixer::limiterGain() const {
    std::lock_guard lock(mutex_);
    return limiter_;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    // Voices are added into the buffer, so it must start at zero; this also gives silence when
    // paused, with every cursor left where it was.
    std::fill(out, out + size_t(frames) * channels_, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    const double step = 1.0 / rate_;
    // The music's duck follows play: down in about 0.1 s, back up in about 0.6 s.
    bool busy = false;
    for (const Voice& v : voices_)
        if (v.heard && !v.ended && isAudible(v.state) && v.state.bus != Bus::Music &&
            v.state.bus != Bus::Ui)
            busy = true;
    const float duckTarget = busy ? kMusicDuck : 1.0f;
    // The rate depends on the buffer's length, so the duck's speed does not: 1024 frames at 48000
    // Hz with the 0.1 s constant give about 0.19, taking the duck from 1 to about 0.90 in one
    // buffer.
    const float duckRate = 1 - std::exp(-float(frames) / (float(rate_) * (busy ? 0.1f : 0.6f)));
    const float duckFrom = duck_;
    duck_ += (duckTarget - duck_) * duckRate;
    // The approach is exponential and would only creep towards its target, so the last bit is
    // snapped.
    if (std::fabs(duck_ - duckTarget) < 1e-4f) duck_ = duckTarget;
    for (Voice& v : voices_) {
        const VoiceState& s = v.state;
        if (!s.playing || v.ended || !s.clip || s.gain <= 0) continue;
        const AudioClip& c = *s.clip;
        const int cc = std::max(1, c.channels);
        const size_t clipFrames = c.samples.size() / cc;
        if (clipFrames == 0 || c.sampleRate <= 0) continue;
        const double length = static_cast<double>(clipFrames) / c.sampleRate;
        const int b = std::clamp(int(s.bus), 0, kBusCount - 1);
        float bus = kBuses[b].gain * busGain_[b];
        const bool music = s.bus == Bus::Music;
        // A voice pushed out of its bus's limit aims at 0 and so fades over one buffer; from the
        // next buffer on, the branch below only moves its cursor.
        const float toL = v.heard ? s.gain * bus * s.left * v.vary : 0;
        const float toR = v.heard ? s.gain * bus * s.right * v.vary : 0;
        if (v.fresh) v.gainL = toL, v.gainR = toR;
        v.fresh = false;
        const float fromL = v.gainL, fromR = v.gainR;
        v.gainL = toL;
        v.gainR = toR;
        const double stepHere = step * v.pitch;
        if (!v.heard && fromL == 0 && fromR == 0) {  // out of its bus's limit: time goes on
            v.cursor += stepHere * frames;
            if (v.cursor >= length) {
                if (s.loop)
                    v.cursor = std::fmod(v.cursor, length);
                else
                    v.ended = true;
            }
            continue;
        }
        const bool filtered = s.cutoffHz < Placement::kOpenHz;
        // One-pole low-pass coefficient: at 48000 Hz a cutoff of 1000 Hz gives about 0.12, the
        // share of the way the output moves towards its input each frame.
        const float a = filtered ? 1 - std::exp(-6.2831853f * s.cutoffHz / float(rate_)) : 1;
        const float inv = 1.0f / float(frames);
        for (int f = 0; f < frames; ++f) {
            // Checked on every frame, as the clip may end or wrap in the middle of a buffer.
            if (v.cursor >= length || v.cursor < 0) {
                if (!s.loop) {
                    v.ended = true;
                    break;
                }
                v.cursor = std::fmod(v.cursor, length);
                // std::fmod keeps the sign of its first argument, so a negative cursor needs one
                // length added before it can index samples.
                if (v.cursor < 0) v.cursor += length;
            }
            double pos = v.cursor * c.sampleRate;
            size_t i0 = static_cast<size_t>(pos);
            float frac = static_cast<float>(pos - i0);
            // The frame after the last is the first one for a loop, which makes the seam
            // continuous; a one-shot repeats its last frame. At position 10.25 the output is three
            // quarters of frame 10 and one quarter of frame 11.
            size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (s.loop ? 0 : i0);
            // Runs from 1/frames to exactly 1, so the buffer ends on the target gains and the next
            // one goes on from there without a step.
            const float u = float(f + 1) * inv;
            float gl = fromL + (toL - fromL) * u, gr = fromR + (toR - fromR) * u;
            if (music) {
                const float d = duckFrom + (duck_ - duckFrom) * u;
                gl *= d;
                gr *= d;
            }
            for (int ch = 0; ch < channels_; ++ch) {
                // Mono feeds every output channel; outputs beyond the clip's channels repeat its
                // last one.
                int src = cc == 1 ? 0 : std::min(ch, cc - 1);
                float x0 = c.samples[i0 * cc + src], x1 = c.samples[i1 * cc + src];
                float x = x0 + (x1 - x0) * frac;
                if (filtered && ch < 2) x = v.lp[ch] += a * (x - v.lp[ch]);
                // Outputs past the first two have no ear of their own and take the mean of both
                // gains.
                const float g = ch == 0 ? gl : ch == 1 ? gr : 0.5f * (gl + gr);
                out[size_t(f) * channels_ + ch] += g * x;
            }
            v.cursor += stepHere;
        }
    }
    // The master limiter: the gain drops at once to keep the loudest channel at the ceiling
    // and comes back over kRelease; below the ceiling with the gain back at 1 it is untouched.
    const float release = 1 - std::exp(-1.0f / (kRelease * float(rate_)));
    for (int f = 0; f < frames; ++f) {
        float* frame = out + size_t(f) * channels_;
        float top = 0;
        for (int ch = 0; ch < channels_; ++ch) {
            // A NaN or infinity would otherwise enter limiter_, which is kept across buffers, and
            // spoil all later output.
            if (!std::isfinite(frame[ch])) frame[ch] = 0;
            top = std::max(top, std::fabs(frame[ch]));
        }
        // With the limiter at 1, a peak of 1.78 asks for 0.89 / 1.78 = 0.5. One gain serves all
        // channels, so the stereo balance holds.
        const float want = top * limiter_ > kCeiling ? kCeiling / top : 1.0f;
        if (want < limiter_) {
            limiter_ = want;
        } else {
            // Aimed a little past its goal so it gets there (float steps stall near 1).
            limiter_ = std::min(want, limiter_ + (want * 1.01f - limiter_) * release);
            // The release step may have raised the gain just enough to carry this frame over the
            // ceiling, so it is held back here.
            if (top * limiter_ > kCeiling) limiter_ = kCeiling / top;
        }
        if (limiter_ != 1)
            for (int ch = 0; ch < channels_; ++ch) frame[ch] *= limiter_;
    }
}

// At equal depth the first camera found wins. The listener is written only on success.
bool viewListener(World& world, Listener& out) {
    const Camera* view = nullptr;
    for (const Camera* c : world.findObjectsOfType<Camera>()) {
        if (c->clearDepthOnly) continue;
        if (!view || c->depth < view->depth) view = c;
    }
    if (!view) return false;
    const GameObject& o = view->gameObject();
    out.position = o.position();
    out.right = o.right();
    out.forward = o.forward();
    return true;
}

std::vector<VoiceState> collectVoices(World& world) {
    std::vector<VoiceState> out;
    auto* audio = world.findService<Audio>();
    if (!audio) return out;
    const float master = audio->masterVolume();
    Listener ear;
    const bool hasEar = viewListener(world, ear);
    for (AudioSource* s : audio->sources()) {
        if (!s->clip) continue;
        // Stopped and paused sources are passed on too, so that the mixer still finds their ids
        // and lets their tails ring.
        VoiceState v;
        v.id = s->creationOrder();
        v.serial = s->playSerial();
        v.clip = s->clip;
        v.time = s->time();
        v.gain = s->mute ? 0.0f : s->volume() * master;
        v.loop = s->loop;
        v.playing = s->isPlaying();
        const ClipRole role = clipRole(s->clip->recipe);
        v.bus = role.bus;
        if (role.placed && hasEar && v.playing) {
            const Placement p = place(ear, s->gameObject().position());
            v.left = p.left;
            v.right = p.right;
            v.cutoffHz = p.cutoffHz;
        }
        out.push_back(std::move(v));
    }
    return out;
}

AudioOut::AudioOut() {
    // Each early return leaves device_ at 0. Up to here there is no mixer either, so the other
    // methods do nothing.
    if (std::string missing; !loadSdl(&missing)) {
        std::fprintf(stderr, "horde: no sound (%s)\n", missing.c_str());
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "horde: no sound (%s)\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOut::callback;
    want.userdata = this;
    // The mixer must exist before the device is unpaused below, because the callback uses it
    // without a check.
    mixer_ = std::make_unique<Mixer>(want.freq, want.channels);
    clips_ = std::make_unique<ClipBank>(want.freq);
    // The 0 for allowed changes makes SDL convert to the requested format if the hardware differs,
    // so the callback can count on stereo floats at this rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "horde: no sound (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
    // Every clip made ahead on a worker, the songs first (the menu plays one at once): the game
    // thread never synthesises.
    std::vector<AudioClipRef> ahead;
    // Two passes over the same list: the first takes the music clips, the second the rest.
    for (bool songs : {true, false})
        for (const GameClip& c : gameClips())
            if ((clipRole(c.clip->recipe).bus == Bus::Music) == songs) ahead.push_back(c.clip);
    clips_->prepare(std::move(ahead));
}

AudioOut::~AudioOut() {
    if (device_) {
        // Closing the device ends the callbacks before the members are destroyed, so mix() cannot
        // run on a dead mixer.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOut::callback(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<AudioOut*>(self);
    // A stereo float frame is 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
    a->mixer_->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * 2));
}

void AudioOut::update(World& world) {
    if (!mixer_) return;
    std::vector<VoiceState> voices = collectVoices(world);
    // Must come before the mixer's update, which would otherwise receive clips without samples.
    if (ok()) clips_->fill(voices);  // no device: nothing to synthesise for
    mixer_->update(voices);
}

void AudioOut::setPaused(bool paused) {
    if (mixer_) mixer_->setPaused(paused);
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace horde::frontend
