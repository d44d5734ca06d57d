// The level HUD's read-outs as the Dust scene builds them: the magazine of the weapon in hand
// with its empty prompt and reload ring, the kill target, the health bar's fill and number, and
// the captions of the timers.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/maps/MapScene.h"
#include "scenes/rig/SightPictures.h"
#include "weapons/WeaponController.h"

namespace horde {
namespace {

class HudTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(int level, int gun) {
        DataHandler::levelNumber = level;
        DataHandler::selectedGun = gun;
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("Dust"));
        // The gun in hand fills its magazine in its first frame; the read-outs follow a
        // frame later at most.
        world->runFor(0.1);
    }
    GameObject* shown(const char* name) const { return world->find(name); }
    std::string text(const char* name) const {
        GameObject* o = world->find(name);
        if (!o) return "<hidden>";
        return need(o->getComponent<Text>()).text;
    }
    WeaponController& inHand() const {
        return need(need(world->find("Weapons")).getComponentInChildren<WeaponController>());
    }
};

// For a pistol, a rifle and the rocket: the magazine reads "left / size" after each shot; an
// empty magazine prompts a reload; a reload shows "RELOADING" and a ring that fills with the
// reload's time and goes away with a full magazine.
TEST_F(HudTest, MagazineEmptyPromptAndReloadRingFollowTheWeaponInHand) {
    for (int gun : {1, 9, 12}) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        open(1, gun);
        WeaponController& w = inHand();
        const int size = w.maxAmmo;
        ASSERT_GT(size, 0);
        const std::string full = std::to_string(size) + " / " + std::to_string(size);
        EXPECT_EQ(text("AmmoText"), full);
        EXPECT_EQ(shown("AmmoPromptText"), nullptr);
        EXPECT_EQ(shown("ReloadRing"), nullptr);

        w.Shoot();
        world->step();
        EXPECT_EQ(text("AmmoText"), std::to_string(size - 1) + " / " + std::to_string(size));
        for (int i = 1; i < size; ++i) w.Shoot();
        world->step();
        EXPECT_EQ(text("AmmoText"), "0 / " + std::to_string(size));
        EXPECT_EQ(text("AmmoPromptText"), scenes::RigReadout::kEmptyPrompt);

        // The empty wait (1 s at most) ends in the reload; then the ring fills with its time.
        world->runFor(1.05);
        ASSERT_TRUE(w.reloading());
        EXPECT_EQ(text("AmmoPromptText"), scenes::RigReadout::kReloadingPrompt);
        GameObject* ring = shown("ReloadRing");
        ASSERT_NE(ring, nullptr);
        const float early = need(ring->getComponent<Image>()).fillAmount();
        world->runFor(1.35);
        const float late = need(ring->getComponent<Image>()).fillAmount();
        EXPECT_NEAR(late - early, 1.35 / WeaponController::kReloadSeconds, 0.02);
        EXPECT_LT(late, 1);
        world->runFor(1.5);
        EXPECT_FALSE(w.reloading());
        EXPECT_EQ(text("AmmoText"), full);
        EXPECT_EQ(shown("ReloadRing"), nullptr);
        EXPECT_EQ(shown("AmmoPromptText"), nullptr);
    }
}

// The kill count stands against the level's own target; the health bar's fill is cut to the
// health left (it used to cover the whole bar at any health) and its number follows.
TEST_F(HudTest, KillTargetAndShrinkingHealthBarWithItsNumber) {
    for (int level : {1, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level, 1);
        EXPECT_EQ(text("KillsText"), "0");
        EXPECT_EQ(text("KillsTargetText"),
                  "/ " + std::to_string(need(findLevelRow(level)).targetKills));
    }
    auto& body = need(need(world->find("Player")).getComponent<PlayerMovement>());
    const Image& fill = need(need(world->find("HealthFill")).getComponent<Image>());
    // Drawn cut to its fill amount from the left (a plain image would cover the whole bar).
    EXPECT_EQ(fill.type, Image::Type::Filled);
    EXPECT_EQ(fill.fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(fill.fillOrigin, 0);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
    EXPECT_EQ(text("HealthText"), "100");
    body.TakeDamage(35);
    world->step();
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.65f);
    EXPECT_EQ(text("HealthText"), "65");
    body.TakeDamage(80);
    world->step();
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0);
    EXPECT_EQ(text("HealthText"), "0");
}

// Each timer on screen says what it counts: the mission timer always (it runs for the whole
// level), the area countdown only while it shows a number, first counting to the zombies'
// arrival, then the time left to survive.
TEST_F(HudTest, EveryTimerOnScreenIsCaptionedWithWhatItCounts) {
    open(3, 1);
    ASSERT_FALSE(text("MissionTimerText").empty());
    EXPECT_EQ(text("MissionTimerCaption"), "Mission timer");
    ASSERT_FALSE(text("TimerText").empty());
    EXPECT_EQ(text("TimerCaption"), scenes::kLeadInCaption);
    world->runFor(scenes::kCompoundSurvival.leadIn + 1);
    EXPECT_EQ(text("TimerCaption"), scenes::kSurviveCaption);
    EXPECT_EQ(text("WalletCaption"), "Coins");

    open(1, 1);  // an area without a countdown: its caption stays away
    EXPECT_EQ(text("TimerText"), "");
    EXPECT_EQ(shown("TimerCaption"), nullptr);
}

// With every read-out up (Dust level 3: both timers run), no two HUD texts or controls share
// screen space, from 4:3 to 21:9 (boxes, not just the ink, must stay apart). The reload ring
// lies around the reload button by design and the prompt shows alone below the crosshair.
TEST_F(HudTest, TheHudsTextsAndControlsStayClearOfEachOtherAtEveryAspect) {
    const char* names[] = {
        "HealthBar",          "HealthText",        "MissionTimerCaption", "MissionTimerText",
        "KillsCaption",       "KillsText",         "KillsTargetText",     "TimerCaption",
        "TimerText",          "InformerText",      "WalletCaption",       "WalletText",
        "SensitivityCaption", "SensitivitySlider", "InspectButton",       "AimButton",
        "ReloadButton",       "HandgunFireButton", "JumpButton",          "AmmoText",
        "MoveJoystick",       "CrossHair"};
    const Vec2 sizes[] = {{1280, 720}, {1280, 576}, {2400, 1080}, {1024, 768}};
    open(3, 1);
    need(world->find("InformerText")).getComponent<Text>()->text = "a message";
    for (Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        world->service<Screen>().setSize(size);
        world->step();
        std::map<std::string, Rect> at;
        for (const UiNode& n : need(world->findService<EventSystem>()).drawList())
            at[n.object->name] = n.screenRect;
        for (size_t i = 0; i < std::size(names); ++i) {
            ASSERT_TRUE(at.count(names[i])) << names[i] << " not on screen";
            const Rect a = at[names[i]];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= size.x && a.y + a.height <= size.y)
                << names[i] << " leaves the screen";
            for (size_t j = 0; j < i; ++j) {
                const Rect b = at[names[j]];
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                                   a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
            }
        }
    }
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The sight pictures cost nothing until a window draws them: a level builds and plays without
// painting one, and the first read paints the same bytes they always had (the hashes were taken
// from the pictures painted at the build).
TEST_F(HudTest, SightPicturesArePaintedWhenFirstReadWithTheirOwnBytes) {
    open(1, 11);
    world->runFor(1.0);
    const Image& cross = need(need(world->find("CrossHair")).getComponent<Image>());
    ASSERT_TRUE(cross.sprite);
    EXPECT_EQ(cross.sprite, scenes::crossHairPicture());
    struct Case {
        const char* name;
        PictureRef picture;
        int size;
        uint64_t hash;
    } cases[] = {
        {"crosshair", scenes::crossHairPicture(), 64, 0x780532154c4fdac3ull},
        {"red dot", scenes::redDotPicture(), 32, 0x81fe3577131665ebull},
        {"scope lens", scenes::scopeLensPicture(), 512, 0xd84b1928f8f3c583ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture && c.picture->deferred);
        EXPECT_EQ(c.picture->width, c.size);
        EXPECT_EQ(c.picture->height, c.size);
        EXPECT_FALSE(c.picture->deferred->painted());
        const std::vector<uint8_t>& px = c.picture->pixels();
        EXPECT_TRUE(c.picture->deferred->painted());
        ASSERT_EQ(px.size(), size_t(c.size) * c.size * 4);
        EXPECT_EQ(fnv1a(px), c.hash);
        EXPECT_EQ(&c.picture->pixels(), &px);  // painted once
    }
}

}  // namespace
}  // namespace horde
