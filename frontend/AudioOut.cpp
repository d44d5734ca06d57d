// Mixing the world's audio sources and handing the result to SDL's audio callback.
#include "frontend/AudioOut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/ClipSynth.h"
#include "frontend/Sdl.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace horde::frontend {

Mixer::Mixer(int sampleRate, int channels)
    : rate_(std::max(1, sampleRate)), channels_(std::max(1, channels)) {}

void Mixer::update(const std::vector<VoiceState>& voices) {
    std::lock_guard lock(mutex_);
    std::vector<Voice> next;
    next.reserve(voices.size());
    for (const VoiceState& s : voices) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.state.id == s.id; });
        Voice v;
        v.state = s;
        v.cursor = s.time;
        if (it != voices_.end() && it->state.serial == s.serial && it->state.clip == s.clip) {
            bool wasPlaying = it->state.playing;
            if (wasPlaying && s.playing && std::fabs(it->cursor - s.time) <= kResync) {
                v.cursor = it->cursor;
                v.ended = it->ended;
            }
        }
        next.push_back(std::move(v));
    }
    voices_ = std::move(next);
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * channels_, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    const double step = 1.0 / rate_;
    for (Voice& v : voices_) {
        const VoiceState& s = v.state;
        if (!s.playing || v.ended || !s.clip || s.gain <= 0) continue;
        const AudioClip& c = *s.clip;
        const int cc = std::max(1, c.channels);
        const size_t clipFrames = c.samples.size() / cc;
        if (clipFrames == 0 || c.sampleRate <= 0) continue;
        const double length = static_cast<double>(clipFrames) / c.sampleRate;
        for (int f = 0; f < frames; ++f) {
            if (v.cursor >= length || v.cursor < 0) {
                if (!s.loop) {
                    v.ended = true;
                    break;
                }
                v.cursor = std::fmod(v.cursor, length);
                if (v.cursor < 0) v.cursor += length;
            }
            double pos = v.cursor * c.sampleRate;
            size_t i0 = static_cast<size_t>(pos);
            float frac = static_cast<float>(pos - i0);
            size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (s.loop ? 0 : i0);
            for (int ch = 0; ch < channels_; ++ch) {
                int src = cc == 1 ? 0 : std::min(ch, cc - 1);
                float a = c.samples[i0 * cc + src], b = c.samples[i1 * cc + src];
                out[size_t(f) * channels_ + ch] += s.gain * (a + (b - a) * frac);
            }
            v.cursor += step;
        }
    }
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<VoiceState> collectVoices(World& world) {
    std::vector<VoiceState> out;
    auto* audio = world.findService<Audio>();
    if (!audio) return out;
    const float master = audio->masterVolume();
    for (AudioSource* s : audio->sources()) {
        if (!s->clip) continue;
        VoiceState v;
        v.id = s->creationOrder();
        v.serial = s->playSerial();
        v.clip = s->clip;
        v.time = s->time();
        v.gain = s->mute ? 0.0f : s->volume() * master;
        v.loop = s->loop;
        v.playing = s->isPlaying();
        out.push_back(std::move(v));
    }
    return out;
}

AudioOut::AudioOut() {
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
    mixer_ = std::make_unique<Mixer>(want.freq, want.channels);
    clips_ = std::make_unique<ClipBank>(want.freq);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "horde: no sound (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOut::callback(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<AudioOut*>(self);
    a->mixer_->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * 2));
}

void AudioOut::update(World& world) {
    if (!mixer_) return;
    std::vector<VoiceState> voices = collectVoices(world);
    if (ok()) clips_->fill(voices);  // no device: nothing to synthesise for
    mixer_->update(voices);
}

void AudioOut::setPaused(bool paused) {
    if (mixer_) mixer_->setPaused(paused);
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace horde::frontend
