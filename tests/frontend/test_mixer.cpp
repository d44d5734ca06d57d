// The sound mixer without a device: gains, pause and stop, restarts, loops, resampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/AudioOut.h"
#include "frontend/SoundCheck.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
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

// Below the ceiling the sum is exact; above it the limiter holds the mix at the ceiling (it
// was a hard clamp at full scale) and lets go again once the sum is back down.
TEST(Mixer, SumsPlayingVoicesAtTheirGainsAndLimitsTheSum) {
    Mixer m(48000, 2);
    m.update({voice(1, constantClip(0.5f, 1), 0.5f), voice(2, constantClip(0.25f, 1), 1)});
    for (float s : mix(m, 64)) EXPECT_FLOAT_EQ(s, 0.5f);
    m.update({voice(1, constantClip(0.9f, 1), 1), voice(2, constantClip(0.9f, 1), 1)});
    for (float s : mix(m, 64)) EXPECT_FLOAT_EQ(s, Mixer::kCeiling);
    EXPECT_NEAR(m.limiterGain(), Mixer::kCeiling / 1.8f, 1e-5f);
    m.update({voice(3, constantClip(0.5f, 1), 1)});
    const auto back = mix(m, 48000);  // a second: many release times
    EXPECT_LT(back[0], 0.5f);
    EXPECT_FLOAT_EQ(back.back(), 0.5f);
    EXPECT_EQ(m.limiterGain(), 1.0f);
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
    // A ramp clip (value = time), at half gain to stay under the limiter's ceiling: the cursor
    // starts where the game's source is.
    AudioClip ramp{"ramp", 1, 1000, 1, {}};
    for (int i = 0; i < 1000; ++i) ramp.samples.push_back(i / 1000.0f);
    auto rc = std::make_shared<const AudioClip>(ramp);
    VoiceState v = voice(3, rc, 0.5f);
    v.time = 0.5;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.25f, 1e-3f);
    // Close to the mixer's own cursor: kept (no clicks); far from it: jumps to the game clock.
    v.time = 0.55;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.2505f, 1e-3f);
    v.time = 0.9;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.45f, 1e-3f);
    // A new play serial restarts from the source's time.
    v.serial = 2;
    v.time = 0;
    m.update({v});
    EXPECT_NEAR(mix(m, 1)[0], 0.0f, 1e-3f);
}

// A bus keeps its loudest voices: of ten zombies' running loops only the four nearest are
// heard (one-shots counted apart), a live voice's gain glides, the music ducks under play.
TEST(Mixer, EachBusKeepsItsLoudestVoicesAndTheMusicDucksUnderPlay) {
    Mixer m(1000, 2);
    std::vector<VoiceState> vs;
    for (int i = 0; i < 10; ++i) {
        VoiceState v = voice(uint64_t(i + 1), constantClip(0.1f, 1, 1000), 1, true);
        v.bus = Bus::Zombies;
        v.left = v.right = 0.05f * float(i + 1);  // the last ones the nearest
        vs.push_back(v);
    }
    VoiceState cry = voice(20, constantClip(0.1f, 1, 1000), 1);
    cry.bus = Bus::Ui;  // a one-shot of the bus's own count (on Zombies its level would vary)
    cry.left = cry.right = 0.01f;  // quieter than every loop, but heard: not a loop
    vs.push_back(cry);
    m.update(vs);
    EXPECT_EQ(m.heardVoices(), 5);  // the cry, counted by its own bus
    const float nearest4 = 0.1f * 0.05f * (10 + 9 + 8 + 7) + 0.1f * 0.01f;
    for (float s : mix(m, 32)) EXPECT_NEAR(s, nearest4, 1e-6f);
    // The farthest loop comes near: it is heard, gliding in over one buffer from silence.
    vs[0].left = vs[0].right = 1;
    m.update(vs);
    auto glide = mix(m, 100);
    EXPECT_LT(glide[0], glide[198]);
    EXPECT_NEAR(glide[198], 0.1f * (1 + 0.05f * (10 + 9 + 8)) + 0.1f * 0.01f, 1e-5f);

    Mixer music(1000, 1);
    VoiceState song = voice(1, constantClip(0.5f, 10, 1000), 1, true);
    song.bus = Bus::Music;
    music.update({song});
    const float alone = 0.5f * Mixer::kBuses[int(Bus::Music)].gain;
    EXPECT_NEAR(mix(music, 100).back(), alone, 1e-6f);
    VoiceState shot = voice(2, constantClip(0, 10, 1000), 1);  // silent, but a weapon playing
    shot.bus = Bus::Weapons;
    music.update({song, shot});
    EXPECT_NEAR(mix(music, 2000).back(), alone * Mixer::kMusicDuck, 1e-3f);
    music.update({song});
    EXPECT_NEAR(mix(music, 5000).back(), alone, 1e-3f);
}

// The listener is the view camera: a zombie 2 m in front is heard at full level in both ears,
// one 30 m behind and to the right much quieter, louder on the right, and muffled; the same
// places give the same placement. The player's own gun is heard as it is, wherever it is.
TEST(Mixer, PlacedSourcesAreHeardFromWhereTheyAreByTheViewCamera) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store, test::strictWorld());
    GameObject& player = w.createObject("Player");
    player.setPosition({5, 1.6f, 5});
    player.setRotation(Quat::euler({0, 90, 0}));  // looking along +x: its right is -z
    player.addComponent<Camera>();
    auto& overlay = w.createObject("GunCamera").addComponent<Camera>();
    overlay.clearDepthOnly = true;  // drawn over the view: not the ear
    overlay.depth = -5;
    overlay.gameObject().setRotation(Quat::euler({0, 180, 0}));
    auto source = [&](const char* clip, Vec3 at) -> AudioSource& {
        GameObject& o = w.createObject(clip);
        o.setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = makeClip(clip, 1.5f, gameClip(clip)->recipe);  // the scenes' recipe: its bus
        s.play();
        return s;
    };
    source("zombie1_cry", {7, 1.6f, 5});            // 2 m ahead
    source("zombie2_cry", {5 - 26, 1.6f, 5 - 15});  // 30 m, behind and right
    source("gunShot_uzi", {5 - 26, 1.6f, 5 - 15});  // the player's own: not placed
    source("zombie3_cry", {5, 1.6f, 5 + 100});      // beyond the maximum distance
    w.step();
    const auto vs = collectVoices(w);
    ASSERT_EQ(vs.size(), 4u);
    const VoiceState &near = vs[0], &far = vs[1], &gun = vs[2], &gone = vs[3];
    EXPECT_EQ(near.bus, Bus::Zombies);
    EXPECT_FLOAT_EQ(near.left, 1);
    EXPECT_FLOAT_EQ(near.right, 1);
    EXPECT_GE(near.cutoffHz, Placement::kOpenHz);
    EXPECT_LT(far.left, 0.05f);
    EXPECT_LT(far.right, 0.1f);
    EXPECT_GT(far.right, far.left * 1.4f);
    EXPECT_LT(far.cutoffHz, 3000);
    EXPECT_EQ(gun.bus, Bus::Weapons);
    EXPECT_EQ(gun.left, 1);
    EXPECT_EQ(gun.right, 1);
    EXPECT_EQ(gone.left + gone.right, 0);
    const auto again = collectVoices(w);
    EXPECT_EQ(again[1].left, far.left);
    EXPECT_EQ(again[1].cutoffHz, far.cutoffHz);

    // Heard through the mixer: a noise clip from each place, the far one quieter in both ears,
    // and the louder on the right.
    AudioClip noise{"noise", 1, 48000, 1, {}};
    uint32_t x = 1;
    for (int i = 0; i < 48000; ++i) {
        x = x * 1664525u + 1013904223u;
        noise.samples.push_back(float(x >> 8) / 8388608.0f - 1);
    }
    auto clip = std::make_shared<const AudioClip>(noise);
    auto heard = [&](VoiceState v) {
        v.clip = clip;
        Mixer m(48000, 2);
        m.update({v});
        const auto out = mix(m, 24000);
        double l = 0, r = 0;
        for (size_t i = 0; i < out.size(); i += 2)
            l += out[i] * out[i], r += out[i + 1] * out[i + 1];
        return std::pair{l, r};
    };
    const auto [nl, nr] = heard(near);
    const auto [fl, fr] = heard(far);
    EXPECT_LT(fl, nl * 0.01);
    EXPECT_LT(fr, nr * 0.01);
    EXPECT_GT(fr, fl * 1.8);
    EXPECT_NEAR(nl / nr, 1.0, 1e-6);
}

// A hundred zombies running and crying all around and the uzi held down, through the game's
// own mixer: no sample reaches full scale (before the limiter this clipped), the bus limits
// hold the voices heard, and the fight is still loud, the gun on top.
TEST(Mixer, AHundredZombiesAndTheUziNeverClip) {
    HordeMix fight;
    fight.seconds = 3;
    const MixResult r = renderHordeMix(fight);
    ASSERT_EQ(r.samples.size(), size_t(3 * 48000 * 2));
    EXPECT_EQ(r.clipped, 0);
    EXPECT_LE(r.peak, Mixer::kCeiling);
    EXPECT_GT(loudestDb(r.samples, 48000, 2), -16.0f);
    int limit = 0;
    for (const Mixer::BusSetup& b : Mixer::kBuses) limit += b.oneShots + b.loops;
    EXPECT_GT(r.heardVoices, 8);
    EXPECT_LE(r.heardVoices, limit);
    // Without the gun the horde alone is well under the gun's level.
    fight.gun = "none";
    const MixResult horde = renderHordeMix(fight);
    EXPECT_LT(loudestDb(horde.samples, 48000, 2), loudestDb(r.samples, 48000, 2) - 3);
    EXPECT_GT(loudestDb(horde.samples, 48000, 2), -40.0f);
}

// Automatic fire restarts one source: each restart leaves the last shot ringing as a tail (at
// most kTails of them) instead of cutting it, and every shot is a little other in pitch and
// level, the same for the same starts. A looping or a UI voice is neither varied nor tailed.
TEST(Mixer, RestartedShotsRingOnAndEachShotVaries) {
    // A ramp (value = seconds into the clip), 0.4 s, on the weapons bus at 1 kHz.
    AudioClip ramp{"ramp", 0.4f, 1000, 1, {}};
    for (int i = 0; i < 400; ++i) ramp.samples.push_back(float(i) / 1000);
    auto rc = std::make_shared<const AudioClip>(ramp);
    auto fire = [&](Bus bus, int shots) {
        Mixer m(1000, 1);
        VoiceState v = voice(7, rc, 0.5f);
        v.bus = bus;
        std::vector<float> out;
        for (int i = 0; i < shots; ++i) {
            v.serial = uint64_t(i + 1);
            m.update({v});
            const auto part = mix(m, 60);  // 16 shots a second
            out.insert(out.end(), part.begin(), part.end());
        }
        return std::pair{out, m.heardVoices()};
    };
    const auto [held, heard] = fire(Bus::Weapons, 7);
    EXPECT_EQ(heard, 1 + Mixer::kTails);  // six shots of 0.4 s still going, the four newest kept
    // Just before the seventh shot's end of frame: the sixth, fifth ... shots ring under it.
    const float last = held.back();
    EXPECT_GT(last, 0.5f * (0.059f + 0.119f + 0.179f + 0.239f + 0.299f) * 0.9f);
    // Each start climbs the ramp at its own pitch and level: the starts differ by a little.
    std::vector<float> slopes;
    for (uint64_t serial = 1; serial <= 7; ++serial) {
        Mixer one(1000, 1);
        VoiceState v = voice(7, rc, 0.5f);
        v.bus = Bus::Weapons;
        v.serial = serial;
        one.update({v});
        const auto out = mix(one, 2);
        slopes.push_back(out[1] - out[0]);
    }
    float lo = *std::min_element(slopes.begin(), slopes.end());
    float hi = *std::max_element(slopes.begin(), slopes.end());
    EXPECT_GT(hi / lo, 1.01f);
    EXPECT_LT(hi / lo, 1.2f);                      // 3 % of pitch and 0.75 dB either way at most
    EXPECT_EQ(fire(Bus::Weapons, 7).first, held);  // the same starts, the same sound
    const auto [ui, uiHeard] = fire(Bus::Ui, 7);
    EXPECT_EQ(uiHeard, 1);
    EXPECT_NEAR(ui.back(), 0.5f * 0.059f, 1e-4f);  // cut at each restart, as it is
}

TEST(Mixer, ResamplesLinearlyToTheOutputRate) {
    Mixer m(2000, 1);
    AudioClip c{"steps", 1, 1000, 1, {}};
    for (int i = 0; i < 1000; ++i) c.samples.push_back(i % 2 ? 1.0f : 0.0f);
    m.update({voice(1, std::make_shared<const AudioClip>(c), 0.5f, true)});  // under the ceiling
    auto out = mix(m, 6);
    const float want[6] = {0, 0.25f, 0.5f, 0.25f, 0, 0.25f};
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
