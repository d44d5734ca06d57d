// The level's pause panel as the Dust scene builds it, driven by taps: game time stands while
// it shows and nothing below it answers; it never opens over an end-of-level display; resume,
// restart and a confirmed leave that pays nothing; the look sensitivity and volumes on it.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "levels/SceneController.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/MouseLook.h"
#include "player/PauseMenu.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "weapons/WeaponController.h"
#include "zombies/Enemy.h"

namespace horde {
namespace {

class PauseTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        registerGameScenes(scenes);
        open();
    }
    // Dust level 3 with the starter pistol, once its first zombies are out; `fromMenu`: by way
    // of the main menu, as a fresh start of the game goes.
    void open(bool fromMenu = false) {
        world.reset();
        resetGameStatics();
        keys::write(*store, keys::MoneySave, 250);
        DataHandler::levelNumber = 3;
        DataHandler::selectedGun = 1;
        world = std::make_unique<World>(scenes, *store);
        if (fromMenu) {
            ASSERT_TRUE(world->openScene("MainMenu"));
            world->step();
        }
        ASSERT_TRUE(world->openScene("Dust"));
        // Until the first zombies are out and running.
        for (int i = 0; i < 600 && zombiesAt().empty(); ++i) world->step();
        world->runFor(0.5);
    }
    std::vector<Vec3> zombiesAt() const {
        std::vector<Vec3> at;
        for (const Enemy* e : world->findObjectsOfType<Enemy>())
            at.push_back(e->gameObject().position());
        return at;
    }
    bool shows(const char* name) const { return world->find(name) != nullptr; }
    // A finger down and up at the centre of a shown control, and the two frames after it.
    void tap(const char* name) {
        GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const Vec2 c = RectTransform::screenRectOf(*o).center();
        world->service<Input>().pushPointerDown(0, c);
        world->service<Input>().pushPointerUp(0, c);
        world->step();
        world->step();
    }
    WeaponController& inHand() const { return need(world->findObjectOfType<WeaponController>()); }
    SceneController& level() const { return need(world->findObjectOfType<SceneController>()); }
};

// While paused the game clock stands, the zombies stand, and the controls below the panel
// (the fire control among them) take no tap; resume gives the clock back.
TEST_F(PauseTest, GameTimeStandsAndNothingBelowAnswersWhilePaused) {
    const int ammo = inHand().ammo();
    ASSERT_GT(ammo, 0);
    tap("PauseButton");
    ASSERT_TRUE(shows("PausePanel"));
    const double clock = world->time().time();
    const std::vector<Vec3> zombies = zombiesAt();
    ASSERT_FALSE(zombies.empty()) << "zombies about to stand still";
    for (int i = 0; i < 120; ++i) world->step();  // two seconds of frames
    EXPECT_EQ(world->time().time(), clock);
    EXPECT_EQ(zombiesAt(), zombies);
    // The fire control lies under the panel's dimming: a tap there reaches the panel.
    GameObject* fire = nullptr;
    for (GameObject* o : world->objects())
        if (o->name == "HandgunFireButton") fire = o;
    ASSERT_NE(fire, nullptr);
    const Vec2 c = RectTransform::screenRectOf(*fire).center();
    world->service<Input>().pushPointerDown(0, c);
    world->service<Input>().pushPointerUp(0, c);
    for (int i = 0; i < 30; ++i) world->step();
    EXPECT_EQ(inHand().ammo(), ammo);
    // A second pause while paused changes nothing; resume lets time run again.
    need(world->findObjectOfType<PauseMenu>()).Pause();
    tap("ResumeButton");
    EXPECT_FALSE(shows("PausePanel"));
    EXPECT_EQ(world->time().timeScale(), 1);
    world->runFor(0.5);
    EXPECT_NEAR(world->time().time() - clock, 0.5, 0.05);
}

// The pause never opens over the death or win display, and closes when one comes.
TEST_F(PauseTest, NoPauseOverAnEndOfLevelDisplay) {
    struct Case {
        const char* what;
        const char* display;
    };
    for (const Case& c : {Case{"death", "DiePanel"}, Case{"win", "WinPanel"}}) {
        SCOPED_TRACE(c.what);
        open();
        if (std::string(c.display) == "DiePanel") {
            need(world->findObjectOfType<PlayerMovement>()).health = 0;
            world->step();
        } else {
            SceneController::temporaryKills = level().killTarget();
            world->runFor(1.1);
        }
        ASSERT_TRUE(shows(c.display));
        tap("PauseButton");
        EXPECT_FALSE(shows("PausePanel"));
        EXPECT_EQ(world->time().timeScale(), 1);
    }
    // A death display that comes up while paused (Die shows it at once, whoever calls it) ends the
    // pause: the panel goes and time runs for the display.
    open();
    tap("PauseButton");
    ASSERT_TRUE(shows("PausePanel"));
    level().Die();
    world->step();
    EXPECT_TRUE(shows("DiePanel"));
    EXPECT_FALSE(shows("PausePanel"));
    EXPECT_EQ(world->time().timeScale(), 1);
}

// Leaving asks first; "Keep playing" goes back to the panel; "Quit level" loads the main menu
// with the time scale given back, the level number as it was and no coins paid. Restart builds
// the level afresh, running.
TEST_F(PauseTest, LeavingIsConfirmedAndPaysNothingRestartStartsAfresh) {
    tap("PauseButton");
    tap("QuitLevelButton");
    EXPECT_TRUE(shows("QuitConfirmPanel"));
    EXPECT_FALSE(shows("PausePanel")) << "one panel at a time";
    tap("QuitCancelButton");
    EXPECT_TRUE(shows("PausePanel"));
    EXPECT_FALSE(shows("QuitConfirmPanel"));

    tap("RestartLevelButton");
    EXPECT_TRUE(shows("PauseButton")) << "a level again";
    EXPECT_FALSE(shows("PausePanel"));
    EXPECT_EQ(world->time().timeScale(), 1);
    const double clock = world->time().time();
    world->runFor(0.5);
    EXPECT_GT(world->time().time(), clock);

    SceneController::temporaryKills = 2;  // kills so far: leaving pays nothing for them
    tap("PauseButton");
    tap("QuitLevelButton");
    tap("QuitConfirmButton");
    world->step();
    EXPECT_TRUE(shows("PlayButton")) << "the main menu";
    EXPECT_EQ(world->time().timeScale(), 1);
    EXPECT_EQ(DataHandler::levelNumber, 3);
    EXPECT_EQ(keys::read(*store, keys::MoneySave), 250);
}

// The look sensitivity moved into the panel still sets the look and is saved; the volumes set
// the master volume and keep their places when the panel opens again.
TEST_F(PauseTest, SensitivityAndVolumesOnThePanel) {
    tap("PauseButton");
    need(need(world->find("SensitivitySlider")).getComponent<Slider>()).setValue(4);
    EXPECT_FLOAT_EQ(need(world->findObjectOfType<MouseLook>()).myMouseSensivity, 4);
    EXPECT_FLOAT_EQ(keys::read(*store, keys::SensitivityValue), 4);
    need(need(world->find("SoundVolumeSlider")).getComponent<Slider>()).setValue(0.25f);
    EXPECT_FLOAT_EQ(world->service<Audio>().masterVolume(), 0.25f);
    tap("RestartLevelButton");
    world->runFor(0.2);
    tap("PauseButton");
    EXPECT_FLOAT_EQ(need(need(world->find("SoundVolumeSlider")).getComponent<Slider>()).value(),
                    0.25f);
    EXPECT_FLOAT_EQ(world->service<Audio>().masterVolume(), 0.25f);
}

// The volumes are kept run after run: a fresh start (the game's statics reset, the same save,
// the main menu first) opens the panel where they were left and plays at them; a stored volume the
// game cannot use (not a number, outside 0 to 1) is read as the full volume.
TEST_F(PauseTest, VolumesAreKeptRunAfterRun) {
    auto slider = [&](const char* name) -> Slider& {
        return need(need(world->find(name)).getComponent<Slider>());
    };
    tap("PauseButton");
    slider("MusicVolumeSlider").setValue(0.5f);
    slider("SoundVolumeSlider").setValue(0.25f);
    open(true);
    EXPECT_FLOAT_EQ(world->service<Audio>().masterVolume(), 0.25f);
    tap("PauseButton");
    EXPECT_FLOAT_EQ(slider("MusicVolumeSlider").value(), 0.5f);
    EXPECT_FLOAT_EQ(slider("SoundVolumeSlider").value(), 0.25f);

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 3.0f, -1.0f}) {
        SCOPED_TRACE(bad);
        keys::write(*store, keys::SoundVolume, bad);
        keys::write(*store, keys::MusicVolume, bad);
        open(true);
        EXPECT_FLOAT_EQ(world->service<Audio>().masterVolume(), 1.0f);
        tap("PauseButton");
        EXPECT_FLOAT_EQ(slider("MusicVolumeSlider").value(), 1.0f);
        EXPECT_FLOAT_EQ(slider("SoundVolumeSlider").value(), 1.0f);
    }
}

}  // namespace
}  // namespace horde
