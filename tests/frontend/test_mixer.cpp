// The sound mixer without a device: gains, pause and stop, restarts, loops, resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/AudioOut.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;
using namespace horde::frontend;

namespace {

AudioClipRef constantClip(float value, float seconds, int rate = 48000, int channels = 1) {
    AudioClip c{"const", seconds, rate, channels, {}};
    c.samples.assign(size_t(seconds * rate) * channels, value);
    return std::make_shared<const AudioClip>(std::move(c));
}

VoiceState voice(uint64_t id, AudioClipRef clip, float gain, bool loop = false) {
    VoiceState v;
    v.id = id;
    v.serial = 1;
    v.clip = std::move(clip);
    v.gain = gain;
    v.loop = loop;
    v.playing = true;
    return v;
}

std::vector<float> mix(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames) * m.channels(), 99);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, SumsPlayingVoicesAtTheirGainsAndClampsTheSum) {
    Mixer m(48000, 2);
    m.update({voice(1, constantClip(0.5f, 1), 0.5f), voice(2, constantClip(0.25f, 1), 1)});
    for (float s : mix(m, 64)) EXPECT_FLOAT_EQ(s, 0.5f);
    m.update({voice(1, constantClip(0.9f, 1), 1), voice(2, constantClip(0.9f, 1), 1)});
    for (float s : mix(m, 64)) EXPECT_FLOAT_EQ(s, 1.0f);
    // A stereo clip keeps its channels apart.
    AudioClip st{"stereo", 1, 48000, 2, {}};
    for (int i = 0; i < 48000; ++i) st.samples.push_back(0.2f), st.samples.push_back(-0.4f);
    m.update({voice(3, std::make_shared<const AudioClip>(st), 1)});
    auto out = mix(m, 16);
    for (int f = 0; f < 16; ++f) {
        EXPECT_FLOAT_EQ(out[f * 2], 0.2f);
        EXPECT_FLOAT_EQ(out[f * 2 + 1], -0.4f);
    }
}

TEST(Mixer, PausedStoppedMutedAndSamplelessVoicesAreSilent) {
    Mixer m(48000, 2);
    VoiceState paused = voice(1, constantClip(0.5f, 1), 1);
    paused.playing = false;
    VoiceState muted = voice(2, constantClip(0.5f, 1), 0);
    VoiceState empty = voice(3, std::make_shared<const AudioClip>(AudioClip{"named only", 2}), 1);
    m.update({paused, muted, empty});
    for (float s : mix(m, 64)) EXPECT_EQ(s, 0.0f);
    m.update({voice(4, constantClip(0.5f, 1), 1)});
    m.setPaused(true);
    for (float s : mix(m, 64)) EXPECT_EQ(s, 0.0f);
    m.setPaused(false);
    for (float s : mix(m, 64)) EXPECT_FLOAT_EQ(s, 0.5f);
}

TEST(Mixer, ShortClipsEndLoopsWrapAndAResyncFollowsTheGameClock) {
    Mixer m(1000, 1);
    // 10 ms of signal at 1 kHz output: 10 frames, then silence.
    m.update({voice(1, constantClip(0.5f, 0.01f, 1000), 1)});
    auto out = mix(m, 20);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[i], 0.5f) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    // Looping: never runs out.
    m.update({voice(2, constantClip(0.5f, 0.01f, 1000), 1, true)});
    for (float s : mix(m, 50)) EXPECT_FLOAT_EQ(s, 0.5f);
    // A ramp clip (value = time): the cursor starts where the game's source is.
    AudioClip ramp{"ramp", 1, 1000, 1, {}};
    for (int i = 0; i < 1000; ++i) ramp.samples.push_back(i / 1000.0f);
    auto rc = std::make_shared<const AudioClip>(ramp);
    VoiceState v = voice(3, rc, 1);
    v.time = 0.5;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.5f, 1e-3f);
    // Close to the mixer's own cursor: kept (no clicks); far from it: jumps to the game clock.
    v.time = 0.55;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.501f, 1e-3f);
    v.time = 0.9;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.9f, 1e-3f);
    // A new play serial restarts from the source's time.
    v.serial = 2;
    v.time = 0;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.0f, 1e-3f);
}

TEST(Mixer, ResamplesLinearlyToTheOutputRate) {
    Mixer m(2000, 1);
    AudioClip c{"steps", 1, 1000, 1, {}};
    for (int i = 0; i < 1000; ++i) c.samples.push_back(i % 2 ? 1.0f : 0.0f);
    m.update({voice(1, std::make_shared<const AudioClip>(c), 1, true)});
    auto out = mix(m, 6);
    const float want[6] = {0, 0.5f, 1, 0.5f, 0, 0.5f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-4f) << i;
}

TEST(Mixer, VoicesComeFromTheWorldsSourcesAtTheMasterVolume) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store, test::strictWorld());
    auto& a = w.createObject("A").addComponent<AudioSource>();
    a.clip = constantClip(0.5f, 1);
    a.setVolume(0.5f);
    auto& b = w.createObject("B").addComponent<AudioSource>();
    b.clip = constantClip(0.5f, 1);
    w.service<Audio>().setMasterVolume(0.5f);
    a.play();
    w.step();
    auto vs = collectVoices(w);
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_TRUE(vs[0].playing);
    EXPECT_FLOAT_EQ(vs[0].gain, 0.25f);
    EXPECT_FALSE(vs[1].playing);
    a.pause();
    EXPECT_FALSE(collectVoices(w)[0].playing);
    a.mute = true;
    a.unPause();
    EXPECT_EQ(collectVoices(w)[0].gain, 0.0f);
}

}  // namespace
