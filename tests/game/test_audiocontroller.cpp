// The music and sound switches: their start from "musicFloat" and "audioFloat", what shows,
// what plays and at what volume, and the values they save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameTestWorld.h"
#include "menus/AudioController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

namespace horde::test {
namespace {

constexpr float kAbsent = NAN;  // the key is never written

class AudioSwitches : public GameTestWorld {
protected:
    Ref<AudioController> ac;
    Ref<AudioSource> music;
    Ref<GameObject> musicOn, musicOff, audioOn, audioOff;
    bool sceneMusic = true, sceneAudio = true;  // the scene's values of `music` and `audio`

    void SetUp() override {
        GameTestWorld::SetUp();
        scenes.add("MainMenu", [this](World& w) {
            GameObject& o = w.createObject("AudioController");
            auto& c = o.addComponent<AudioController>();
            ac = c;
            c.music = sceneMusic;
            c.audio = sceneAudio;
            auto& src = w.createObject("MissionMusic").addComponent<AudioSource>();
            src.clip = makeClip("menu music", 60);
            src.loop = true;
            music = c.missionMusic = src;
            // The four switch looks; all shown as built, so each start has to choose.
            musicOn = c.musicButtonOn = w.createObject("MusicOn");
            musicOff = c.musicButtonOff = w.createObject("MusicOff");
            audioOn = c.audioButtonOn = w.createObject("AudioOn");
            audioOff = c.audioButtonOff = w.createObject("AudioOff");
        });
    }
    void openMenu(float savedMusic, float savedAudio) {
        if (!std::isnan(savedMusic)) keys::write(*store, keys::musicFloat, savedMusic);
        if (!std::isnan(savedAudio)) keys::write(*store, keys::audioFloat, savedAudio);
        start("MainMenu");
        world->step();
    }
    float master() { return world->service<Audio>().masterVolume(); }
    // What the music switch shows: true on, false off; fails if both or neither show.
    bool musicShowsOn() const {
        EXPECT_NE(musicOn->activeSelf(), musicOff->activeSelf());
        return musicOn->activeSelf();
    }
    bool audioShowsOn() const {
        EXPECT_NE(audioOn->activeSelf(), audioOff->activeSelf());
        return audioOn->activeSelf();
    }
    // Loudness of the music as the mixer plays it: the source's volume times the master.
    float heardMusic() { return music->isPlaying() ? music->volume() * master() : 0; }
    float onFile(const keys::FloatKey& k) const { return Store(dir).getFloat(k.name, -1); }
};

TEST_F(AudioSwitches, TheStartFollowsTheSavedValuesAndKeepsTheScenesForOthers) {
    struct Case {
        const char* what;
        float music, audio;  // saved values
        bool sceneMusic, sceneAudio;
        bool musicOn, audioOn;
    };
    const Case cases[] = {
        {"fresh install", kAbsent, kAbsent, false, false, true, true},
        {"saved on", 0, 0, false, false, true, true},
        {"saved off", 1, 1, true, true, false, false},
        {"music off, sound on", 1, 0, true, true, false, true},
        {"a saved 3 keeps the scene's on", 3, 3, true, true, true, true},
        {"a saved 3 keeps the scene's off", 3, 0.5f, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        store->clear();
        sceneMusic = c.sceneMusic;
        sceneAudio = c.sceneAudio;
        openMenu(c.music, c.audio);
        EXPECT_EQ(ac->music, c.musicOn);
        EXPECT_EQ(ac->audio, c.audioOn);
        EXPECT_EQ(musicShowsOn(), c.musicOn);
        EXPECT_EQ(music->isPlaying(), c.musicOn);
        EXPECT_EQ(audioShowsOn(), c.audioOn);
        EXPECT_EQ(master(), c.audioOn ? 1.f : 0.f);
        EXPECT_EQ(onFile(keys::musicFloat), std::isnan(c.music) ? -1 : c.music)
            << "the start writes nothing";
    }
}

TEST_F(AudioSwitches, TheMusicSwitchTogglesAndSavesItsState) {
    openMenu(kAbsent, kAbsent);
    press([&] { ac->MusicButton(); });
    EXPECT_FALSE(musicShowsOn());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(onFile(keys::musicFloat), 1);
    EXPECT_EQ(master(), 1) << "the sound switch is not touched";
    press([&] { ac->MusicButton(); });
    EXPECT_TRUE(musicShowsOn());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(onFile(keys::musicFloat), 0);

    // The next start of the menu follows the last press.
    press([&] { ac->MusicButton(); });
    world.reset();
    start("MainMenu");
    world->step();
    EXPECT_FALSE(musicShowsOn());
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSwitches, SoundOffSilencesTheMusicWhileItsSwitchStaysOn) {
    openMenu(kAbsent, kAbsent);
    press([&] { ac->AudioButton(); });
    EXPECT_FALSE(audioShowsOn());
    EXPECT_EQ(master(), 0);
    EXPECT_EQ(onFile(keys::audioFloat), 1);
    EXPECT_TRUE(musicShowsOn());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(heardMusic(), 0) << "nothing is heard";

    // The master volume lasts across a scene load until the switch sets it again.
    world->loadScene("Dust");
    world->step();
    EXPECT_EQ(master(), 0);
    world->loadScene("MainMenu");
    world->step();
    world->step();
    EXPECT_FALSE(audioShowsOn());
    press([&] { ac->AudioButton(); });
    EXPECT_TRUE(audioShowsOn());
    EXPECT_EQ(master(), 1);
    EXPECT_EQ(onFile(keys::audioFloat), 0);
    EXPECT_EQ(heardMusic(), 1);
}

}  // namespace
}  // namespace horde::test
