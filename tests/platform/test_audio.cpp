// Audio sources on game time, the master volume, the record of what was played, and where a
// placed sound is heard from.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Spatial.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

struct AudioScene : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    AudioClipRef shot = makeClip("shot", 0.5f);
    AudioClipRef steps = makeClip("footsteps", 1.0f);
    AudioSource& source(const char* name) {
        return world.createObject(name).addComponent<AudioSource>();
    }
};

}  // namespace

TEST_F(AudioScene, NonLoopingClipStopsAfterItsLengthOfGameTime) {
    auto& s = source("Gun");
    s.clip = shot;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    world.runFor(0.45);
    EXPECT_TRUE(s.isPlaying());
    world.runFor(0.1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);

    // Scaled time: at half speed the clip lasts a second of wall-clock frames.
    world.time().setTimeScale(0.5f);
    s.play();
    world.run(57);  // 0.475 s of game time
    EXPECT_TRUE(s.isPlaying());
    world.run(4);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioScene, PlayRestartsLoopsWrapPauseHoldsAndStopRewinds) {
    auto& s = source("Player");
    s.clip = steps;
    s.loop = true;
    s.play();
    world.runFor(2.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-3);

    uint64_t serial = s.playSerial();
    s.play();  // playing: restarts from the start
    EXPECT_EQ(s.time(), 0);
    EXPECT_EQ(s.playSerial(), serial + 1);

    world.runFor(0.25);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    world.runFor(1);
    EXPECT_NEAR(s.time(), 0.25, 1e-3);
    s.play();  // paused: resumes where it was
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);

    // Without a clip, or on an inactive object, play does nothing.
    auto& empty = source("Empty");
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
    s.gameObject().setActive(false);
    s.play();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioScene, RecordShowsEachStartWithTheMasterVolume) {
    Audio& audio = world.service<Audio>();
    auto& gun = source("Gun");
    gun.clip = shot;
    gun.setVolume(0.5f);
    world.step();
    gun.play();
    audio.setMasterVolume(0);
    gun.play();
    audio.setMasterVolume(7);
    EXPECT_EQ(audio.masterVolume(), 1);
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_EQ(audio.played()[0].clip, "shot");
    EXPECT_EQ(audio.played()[0].object, "Gun");
    EXPECT_EQ(audio.played()[0].frame, 1u);
    EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.played()[1].volume, 0);
    EXPECT_TRUE(audio.wasPlayed("shot"));
    EXPECT_FALSE(audio.wasPlayed("footsteps"));

    // A source on a removed object leaves the mixer's list; one with playOnAwake starts at once.
    world.destroy(gun.gameObject());
    auto& music = world.createObject("Music").addComponent<AudioSource>();
    music.clip = steps;
    music.playOnAwake = true;
    music.gameObject().setActive(false);
    music.gameObject().setActive(true);
    world.step();
    ASSERT_EQ(audio.sources().size(), 1u);
    EXPECT_TRUE(audio.sources()[0]->isPlaying());
}

// Sources come and go as zombies do: a new source joins the list whatever was destroyed
// before it, in creation order, and a destroyed one playing stops being advanced.
TEST_F(AudioScene, SourcesJoinInOrderWhileOthersAreDestroyed) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 12; ++i)
        made.push_back(&source(("Cry" + std::to_string(i)).c_str()).gameObject());
    made[5]->getComponent<AudioSource>()->clip = steps;
    made[5]->getComponent<AudioSource>()->play();
    for (int i : {2, 5, 6, 9}) world.destroy(*made[i]);
    world.step();
    AudioSource& late = source("Late");
    world.step();
    std::vector<std::string> names;
    for (AudioSource* s : world.service<Audio>().sources()) names.push_back(s->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cry0", "Cry1", "Cry3", "Cry4", "Cry7", "Cry8",
                                               "Cry10", "Cry11", "Late"}));
    late.clip = shot;
    late.play();
    world.step();
    EXPECT_TRUE(late.isPlaying());
}

namespace {

// Rolloff, pan and muffling by place, for a listener at the origin looking along +z: full level
// within the reference distance, falling with distance to silence at the maximum, the near ear
// louder at the side, highs taken from far sources and more from those behind.
TEST(Spatial, LevelPanAndMufflingFollowTheSourcesPlace) {
    const horde::Listener ear;
    struct Case {
        horde::Vec3 at;
        float level;        // the louder ear's gain
        int side;           // -1 louder left, 0 even, 1 louder right
        float cutoffBelow;  // the low-pass corner is under this
    };
    const Case cases[] = {
        {{0, 0, 1}, 1, 0, 16001},          // closer than the reference distance
        {{0, 0, 2}, 1, 0, 16001},          // at it
        {{0, 0, 10}, 0.2f, 0, 7200},       // 2 / (2 + 8)
        {{0, 0, -10}, 0.2f, 0, 2900},      // as far behind: as loud, darker
        {{10, 0, 0}, 0.2f, 1, 7200},       // to the right
        {{-10, 0, 0}, 0.2f, -1, 7200},     // to the left
        {{0, 0, 40}, 0.05f, 0, 3600},      // still heard
        {{0, 0, 52.5f}, 0.019f, 0, 3200},  // half faded: 2/52.5 over two
        {{0, 0, 61}, 0, 0, 3200},          // beyond the maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.z);
        const horde::Placement p = horde::place(ear, c.at);
        EXPECT_NEAR(p.level(), c.level, 0.002f);
        if (c.side == 0) {
            EXPECT_FLOAT_EQ(p.left, p.right);
        } else {
            EXPECT_GT(c.side > 0 ? p.right : p.left, 3 * (c.side > 0 ? p.left : p.right));
        }
        EXPECT_LT(p.cutoffHz, c.cutoffBelow);
        EXPECT_GE(p.cutoffHz, 400);
    }
    // The same place, the same placement; nothing finite is ever NaN, a NaN place is heard as
    // it is.
    const horde::Vec3 odd{3.3f, -1, -7.7f};
    EXPECT_EQ(horde::place(ear, odd).left, horde::place(ear, odd).left);
    const horde::Placement bad = horde::place(ear, {std::nanf(""), 0, 0});
    EXPECT_EQ(bad.left, 1);
    EXPECT_EQ(bad.right, 1);
    EXPECT_EQ(bad.cutoffHz, horde::Placement::kOpenHz);
}

}  // namespace
