// The welcome panel: shown until first dismissed, and the first look sensitivity 2 saved with
// the dismissal, as the next start of the menu shows them.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "menus/Welcome.h"
#include "platform/ui/Slider.h"
#include "player/SensitivityMainMenu.h"

namespace horde::test {
namespace {

// Registers a small menu scene and reopens it against the same store, so each test can compare
// what one start saved with what the next one shows.
class WelcomePanel : public GameTestWorld {
protected:
    Ref<Welcome> welcome;
    Ref<GameObject> panel;
    Ref<Slider> sensitivity;

    void SetUp() override {
        GameTestWorld::SetUp();
        // The builder runs again at each opening, which points the three refs at the new world's
        // objects; a reference kept from before openMenu() would be stale.
        scenes.add("MainMenu", [this](World& w) {
            GameObject& o = w.createObject("Welcome");
            welcome = o.addComponent<Welcome>();
            panel = welcome->welcomePanel = w.createObject("WelcomePanel");
            GameObject& s = w.createObject("SensitivitySlider");
            Slider::Settings range;
            // The range has to hold both values the tests use, 2 and 3.5.
            range.maxValue = 5;
            sensitivity = s.addComponent<Slider>(range);
            s.addComponent<SensitivityMainMenu>().slider = sensitivity;
        });
    }
    void openMenu() {
        // The old world goes before the next is built; saved keys outlive it.
        world.reset();
        start("MainMenu");
        world->step();
    }
};

TEST_F(WelcomePanel, ContinueHidesThePanelForGoodAndSavesTheFirstSensitivity) {
    openMenu();
    EXPECT_TRUE(panel->activeSelf()) << "a fresh install welcomes the player";
    // Still 0 here, so the 2 below comes from Continue() and not from opening the menu.
    EXPECT_EQ(sensitivity->value(), 0);
    press([&] { welcome->Continue(); });
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(savedInt(keys::welcome), 1);
    EXPECT_EQ(savedFloat(keys::SensitivityValue), 2);

    openMenu();
    EXPECT_FALSE(panel->activeSelf()) << "hidden at once at the next start";
    EXPECT_EQ(sensitivity->value(), 2);

    // The player's own choice afterwards stands: later starts do not write 2 again.
    sensitivity->setValue(3.5f);
    // The scene connects no slider callback, so the test calls the save itself.
    need(need(world->find("SensitivitySlider")).getComponent<SensitivityMainMenu>())
        .SetSensitivity();
    openMenu();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(savedFloat(keys::SensitivityValue), 3.5f);
    EXPECT_EQ(sensitivity->value(), 3.5f);
}

TEST_F(WelcomePanel, OnlyASavedOneHidesThePanel) {
    // 2 and -1 would pass a plain non-zero check; the panel must stay for them too.
    for (int saved : {0, 2, -1}) {
        SCOPED_TRACE(saved);
        keys::write(*store, keys::welcome, saved);
        openMenu();
        EXPECT_TRUE(panel->activeSelf());
    }
    keys::write(*store, keys::welcome, 1);
    openMenu();
    EXPECT_FALSE(panel->activeSelf());
    // -1 is the fallback for an absent key, so none of the four starts stored a sensitivity.
    EXPECT_EQ(store->getFloat(keys::SensitivityValue.name, -1), -1) << "the start saves nothing";
}

}  // namespace
}  // namespace horde::test
