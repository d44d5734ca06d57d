// The rating prompt, scene navigation and quit for buttons, and the spawner on the input
// button "Q".
#include <gtest/gtest.h>

#include <string>

#include "GameTestWorld.h"
#include "menus/LightSpawner.h"
#include "menus/LoadOnClick.h"
#include "menus/RateScript.h"
#include "platform/input/Input.h"
#include "platform/web/Web.h"

namespace horde::test {
namespace {

// Builds a small menu with the rating panel, a navigation object and a spawner with its marker.
// The scene builder refills the references on each load and counts its runs in built, which is how
// the tests notice a reload.
class MenuSettings : public GameTestWorld {
protected:
    Ref<GameObject> ratePanel, thanks, marker;
    Ref<RateScript> rate;
    Ref<LoadOnClick> nav;
    Ref<LightSpawner> spawner;
    int built = 0;  // how many times the menu scene was built

    void SetUp() override {
        GameTestWorld::SetUp();
        scenes.add("MainMenu", [this](World& w) {
            ++built;
            GameObject& p = w.createObject("RatePanel");
            p.setActive(false);
            ratePanel = p;
            rate = p.addComponent<RateScript>();
            GameObject& t = w.createObject("RateThanks");
            t.setActive(false);
            // Gives the script and the fixture the same panel, so the tests observe the very
            // object the script shows.
            thanks = rate->ratePanelThanks = t;

            nav = w.createObject("Navigation").addComponent<LoadOnClick>();

            GameObject& m = w.createObject("SpawnPoint");
            m.setPosition({1, 2, 3});
            m.setRotation(Quat::euler(0, 90, 0));
            marker = m;
            spawner = w.createObject("Spawner").addComponent<LightSpawner>();
            spawner->transparent = m;
            // The copies carry their own object name, "LightCopy", and copies() counts by that
            // name; renaming one without the other would make the count 0.
            spawner->mainCobePrefab = Template(
                "Light", [](World& tw) -> GameObject& { return tw.createObject("LightCopy"); });
        });
    }
    int copies() const {
        int n = 0;
        for (GameObject* o : world->objects())
            if (o->name == "LightCopy") ++n;
        return n;
    }
    void showRatePanel() {
        // Switched off first so that the next line is a real enabling even when the panel was
        // already showing. The script reads the saved flag at that moment.
        ratePanel->setActive(false);
        ratePanel->setActive(true);
    }
};

TEST_F(MenuSettings, TheRatingPromptThanksEveryTimeOnceRated) {
    start("MainMenu");
    world->step();
    showRatePanel();
    EXPECT_FALSE(thanks->activeSelf()) << "a fresh install shows no thank-you panel";
    press([&] { rate->SetRate(); });
    EXPECT_TRUE(thanks->activeSelf());
    EXPECT_EQ(savedInt(keys::Rate), 1);
    EXPECT_EQ(world->service<Web>().openersRunning(), 0u) << "the prompt opens nothing";

    // Hidden by hand, so that only a new reading of the flag can bring it back.
    thanks->setActive(false);
    showRatePanel();
    EXPECT_TRUE(thanks->activeSelf()) << "each showing reads the saved flag again";

    // Drops the world but keeps the store, so the saved 1 is the only thing carried into the new
    // run.
    world.reset();
    start("MainMenu");
    world->step();
    showRatePanel();
    EXPECT_TRUE(thanks->activeSelf()) << "and in a later run";

    keys::write(*store, keys::Rate, 2);
    thanks->setActive(false);
    showRatePanel();
    EXPECT_FALSE(thanks->activeSelf()) << "only a saved 1 thanks";
}

TEST_F(MenuSettings, ButtonsLoadAndReloadScenesAndAskToQuit) {
    start("MainMenu");
    world->step();
    ASSERT_EQ(built, 1);
    // A copy of the reference, because the reload overwrites marker with the new scene's object
    // and the old one could no longer be checked.
    Ref<GameObject> before = marker;

    press([&] { nav->RestartScene(); });
    EXPECT_EQ(built, 1) << "the load waits for the end of the frame";
    world->step();
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(before) << "the old scene's objects are gone";

    press([&] { nav->LoadScene("NoSuchScene"); });
    world->step();
    EXPECT_EQ(world->sceneName(), "MainMenu") << "an unknown name is ignored";
    EXPECT_EQ(built, 2);

    press([&] { nav->LoadScene("Dust"); });
    world->step();
    EXPECT_EQ(world->sceneName(), "Dust");
    EXPECT_NE(world->findObjectOfType<SceneController>(), nullptr);

    EXPECT_FALSE(world->service<Web>().quitRequested());
    // The menu's navigation object went away with its scene, so the component is added to an
    // object the level scene has.
    press([&] { need(world->find("LevelController")).addComponent<LoadOnClick>().Quit(); });
    EXPECT_TRUE(world->service<Web>().quitRequested());
}

TEST_F(MenuSettings, EachPressOfQPlacesOneCopyAtTheMarker) {
    start("MainMenu");
    world->step();
    Input& input = world->service<Input>();
    world->run(3);
    EXPECT_EQ(copies(), 0) << "nothing without the key";

    input.pushButton("Q", true);
    world->run(5);  // held for five frames: one copy
    EXPECT_EQ(copies(), 1);
    input.pushButton("Q", false);
    world->step();
    // Pressed and released before a frame runs, so the button is already up when the spawner
    // looks. The press must still count, which takes the total from 1 to 2.
    input.pushButton("Q", true);
    input.pushButton("Q", false);
    world->step();  // a tap within one frame counts too
    EXPECT_EQ(copies(), 2);
    input.pushButton("G", true);
    world->step();
    EXPECT_EQ(copies(), 2) << "only Q spawns";

    for (GameObject* o : world->objects()) {
        if (o->name != "LightCopy") continue;
        EXPECT_NEAR(o->position().x, 1, 1e-5);
        EXPECT_NEAR(o->position().y, 2, 1e-5);
        EXPECT_NEAR(o->position().z, 3, 1e-5);
        // Compares by the angle between the two rotations, so the copy must take the marker's
        // quarter turn as well as its place.
        EXPECT_NEAR(Quat::angle(o->rotation(), marker->rotation()), 0, 1e-3);
    }

    // Without a template or a marker a press makes nothing, and the spawner goes on.
    const std::vector<std::string> reported = {
        "LightSpawner.mainCobePrefab is an empty template",
        "LightSpawner.transparent refers to a GameObject that was destroyed"};
    allowMisses(reported);
    // The template is emptied while the marker still exists, and the marker goes later. This order
    // gives the two messages in the order of the list above.
    spawner->mainCobePrefab = Template();
    input.pushButton("Q", true);
    input.pushButton("Q", false);
    world->step();
    EXPECT_EQ(copies(), 2);
    world->destroy(need(marker.get()));
    // Lets the removal of the marker take effect before the spawner is called directly, without
    // the key.
    world->step();
    press([&] { spawner->SpawnPrefab(); });
    EXPECT_EQ(copies(), 2);
    EXPECT_EQ(missed(*world), reported);
}

}  // namespace
}  // namespace horde::test
