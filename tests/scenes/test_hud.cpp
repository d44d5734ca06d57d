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
#include "platform/ui/VectorIcon.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/maps/MapScene.h"
#include "scenes/rig/SightPictures.h"
#include "tests/scenes/LayoutCheck.h"
#include "weapons/WeaponController.h"
#include "zombies/SurvivalCountdown.h"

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
// screen space, every text fits its box and every control is at least the smallest, from 4:3
// to 21:9 (boxes, not just the ink, must stay apart). The reload ring lies around the reload
// button by design and the prompt shows alone below the crosshair. (The look sensitivity
// slider has moved into the pause panel.)
TEST_F(HudTest, TheHudsTextsAndControlsStayClearOfEachOtherAtEveryAspect) {
    open(3, 1);
    // The longest message the level writes there.
    need(world->find("InformerText")).getComponent<Text>()->text = SurvivalCountdown::kWarning;
    layout::Rules rules;
    rules.content = {"CrossHair"};
    EXPECT_EQ(layout::faultsAtEverySize(*world, {"HUD", "LevelCanvas"}, rules),
              std::vector<std::string>{});
}

// A table of screens from 4:3 to 21:9, desktop to phone densities, with and without a notch's
// margins, and densities the platform reports wrongly (unknown, absurd): every touch target is
// at least 9 mm on the glass, nothing the HUD shows overlaps anything else, and every control
// stays inside the safe area.
TEST_F(HudTest, TouchTargetsReachNineMillimetresClearOfEachOtherOnEveryScreen) {
    const char* targets[] = {"MoveJoystick",  "HandgunFireButton", "AimButton",  "ReloadButton",
                             "InspectButton", "JumpButton",        "PauseButton"};
    const char* others[] = {"HealthBar",        "HealthText",    "MissionTimerCaption",
                            "MissionTimerText", "KillsCaption",  "KillsText",
                            "KillsTargetText",  "TimerCaption",  "TimerText",
                            "InformerText",     "WalletCaption", "WalletText",
                            "AmmoText",         "CrossHair"};
    struct Screenful {
        const char* what;
        Vec2 size;
        float reportedDpi;
        float usedDpi;
        SafeArea safe;
    };
    const Screenful cases[] = {
        {"desktop 16:9", {1280, 720}, 96, 96, {}},
        {"phone 20:9", {2400, 1080}, 400, 400, {}},
        {"phone 20:9, notch", {2400, 1080}, 400, 400, {110, 110, 40, 0}},
        {"phone 19.5:9", {2532, 1170}, 460, 460, {}},
        {"small phone 16:9", {1334, 750}, 326, 326, {}},
        {"budget phone 20:9", {1600, 720}, 270, 270, {60, 60, 0, 0}},
        {"tablet 4:3", {2048, 1536}, 264, 264, {}},
        {"old tablet 4:3", {1024, 768}, 132, 132, {}},
        {"monitor 21:9", {2560, 1080}, 110, 110, {}},
        {"density unknown", {1920, 1080}, 0, Screen::kFallbackDpi, {}},
        {"density absurd", {1280, 576}, 5000, Screen::kFallbackDpi, {}},
    };
    open(3, 1);
    need(world->find("InformerText")).getComponent<Text>()->text = "a message";
    for (const Screenful& c : cases) {
        SCOPED_TRACE(c.what);
        Screen& screen = world->service<Screen>();
        screen.setSize(c.size);
        screen.setDpi(c.reportedDpi);
        screen.setSafeArea(c.safe);
        EXPECT_FLOAT_EQ(screen.dpi(), c.usedDpi);
        world->step();
        std::map<std::string, Rect> at;
        for (const UiNode& n : need(world->findService<EventSystem>()).drawList())
            at[n.object->name] = n.screenRect;
        const float minPx = 9 * c.usedDpi / 25.4f;
        std::vector<std::string> all(std::begin(targets), std::end(targets));
        all.insert(all.end(), std::begin(others), std::end(others));
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string& name = all[i];
            ASSERT_TRUE(at.count(name)) << name << " not on screen";
            const Rect a = at[name];
            if (i < std::size(targets)) {
                EXPECT_GE(std::min(a.width, a.height), minPx - 0.5f)
                    << name << " is under 9 mm: " << std::min(a.width, a.height) << " px";
                EXPECT_TRUE(a.x >= c.safe.left - 0.5f && a.y >= c.safe.bottom - 0.5f &&
                            a.x + a.width <= c.size.x - c.safe.right + 0.5f &&
                            a.y + a.height <= c.size.y - c.safe.top + 0.5f)
                    << name << " leaves the safe area";
            }
            for (size_t j = 0; j < i; ++j) {
                const Rect b = at[all[j]];
                const bool apart = a.x + a.width <= b.x + 0.01f || b.x + b.width <= a.x + 0.01f ||
                                   a.y + a.height <= b.y + 0.01f || b.y + b.height <= a.y + 0.01f;
                EXPECT_TRUE(apart) << name << " overlaps " << all[j];
            }
        }
    }
}

// Every touch control shows an icon and no word: a vector icon on a child "<name>Icon", drawn
// by the game at the size it is shown. Drawn small and eight times larger it covers the same
// share of its square, and its soft edge stays about a pixel wide (the partly covered pixels
// grow with the side, not with the area, as a stretched picture's would).
TEST_F(HudTest, TouchControlsShowIconsThatStayCrispAtEveryScale) {
    open(1, 1);
    for (const char* name : {"FireButton", "HandgunFireButton", "AimButton", "ReloadButton",
                             "JumpButton", "InspectButton", "PauseButton"}) {
        SCOPED_TRACE(name);
        GameObject* control = nullptr;
        for (GameObject* o : world->objects())
            if (o->name == name) control = o;
        ASSERT_NE(control, nullptr);
        for (const Text* t : control->getComponentsInChildren<Text>())
            EXPECT_TRUE(t->text.empty()) << "a word on the control: " << t->text;
        GameObject* glyph = control->findChild(std::string(name) + "Icon");
        ASSERT_NE(glyph, nullptr);
        const VectorIcon& icon = need(glyph->getComponent<VectorIcon>());
        ASSERT_FALSE(icon.shapes.empty());
        struct Measure {
            double covered = 0;  // alpha summed, as a share of the square
            int soft = 0;        // pixels neither clear nor solid
        };
        auto measure = [&](int px) {
            const Picture p = icon.rasterize(px);
            Measure m;
            for (size_t i = 3; i < p.rgba.size(); i += 4) {
                m.covered += p.rgba[i] / 255.0;
                if (p.rgba[i] > 8 && p.rgba[i] < 247 && std::abs(int(p.rgba[i]) - 140) > 8)
                    ++m.soft;
            }
            m.covered /= double(px) * px;
            return m;
        };
        const Measure small = measure(48), large = measure(384);
        EXPECT_GT(small.covered, 0.05) << "an icon that shows";
        EXPECT_NEAR(large.covered, small.covered, 0.02) << "the same picture at both sizes";
        EXPECT_LT(large.soft, small.soft * 12) << "edges as sharp at 384 px as at 48";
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
