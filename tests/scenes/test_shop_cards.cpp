// The main menu's gun shop on a real save file: each card's name, picture, figures and state
// against the tuning table and the wallet, a purchase taken into hand with one tap, and each
// rifle's attachment choice read back by a later run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "menus/GunBuyer.h"
#include "menus/MoneySystem.h"
#include "menus/ShopSlot.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "scenes/menu/GunPictures.h"
#include "scenes/menu/ShopCatalog.h"
#include "scenes/weapons/GunTuning.h"
#include "tests/StrictWorld.h"
#include "weapons/WeaponController.h"

namespace horde {
namespace {

class ShopCards : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::filesystem::path dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<World> world;

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "horde-shop-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<Store>(dir);
        ASSERT_TRUE(store->persistent());
        resetGameStatics();
        registerGameScenes(scenes);
        keys::write(*store, keys::welcome, 1);
    }
    void TearDown() override {
        world.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The main menu with the shop open.
    void openShop() {
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        world->service<Screen>().setSize({1920, 1080});
        ASSERT_TRUE(world->openScene("MainMenu"));
        world->run(2);
        tap("PlayButton");
        ASSERT_TRUE(shown("WeaponPanel"));
    }
    // A later run of the game: the process statics anew, the save file read afresh.
    void restart() {
        world.reset();
        store.reset();
        resetGameStatics();
        store = std::make_unique<Store>(dir);
    }
    GameObject& named(const std::string& name) const {
        for (GameObject* o : world->objects())
            if (o->name == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    bool shown(const std::string& name) const { return named(name).activeInHierarchy(); }
    std::string text(const std::string& name) const {
        return need(named(name).getComponent<Text>()).text;
    }
    float fill(const std::string& name) const {
        return need(named(name).getComponent<Image>()).fillAmount();
    }
    void tap(const std::string& name) {
        GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        Vec2 c = RectTransform::screenRectOf(*o).center();
        world->service<Input>().pushPointerDown(3, c);
        world->service<Input>().pushPointerUp(3, c);
        world->run(2);
    }
    // The four marks of the attachment panel: I, R, 3 for the sight, S for the suppressor.
    std::string marks() const {
        return std::string(shown("IronSightSelected") ? "I" : "-") +
               (shown("RedDotSelected") ? "R" : "-") + (shown("ThreeXSelected") ? "3" : "-") +
               (shown("SuppressorSelected") ? "S" : "-");
    }
};

std::string figure(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// With 1,000 coins, the agram and the scar owned, the scar in hand and the mp5's key holding a
// value the shop cannot use, every card shows the table's figures and tells its state before
// any tap: the price only for a gun for sale, the missing coins where the wallet falls short.
TEST_F(ShopCards, EachCardShowsTheTableFiguresAndItsStateBeforeAnyTap) {
    constexpr int kBalance = 1000;
    keys::write(*store, keys::MoneySave, kBalance);
    keys::write(*store, keys::agram, 3);
    keys::write(*store, keys::scarl, 9);
    keys::write(*store, keys::mp5, 2);
    DataHandler::selectedGun = 9;  // back from a level played with the scar
    openShop();

    using S = ShopSlot::State;
    struct Case {
        int gun;
        S state;
    };
    const Case cases[] = {{1, S::Owned},    {2, S::ForSale},     {3, S::Owned},  {4, S::ForSale},
                          {5, S::Short},    {6, S::Unavailable}, {7, S::Short},  {8, S::Short},
                          {9, S::Equipped}, {10, S::Short},      {11, S::Short}, {12, S::Short}};
    std::set<std::string> names;
    std::set<const Picture*> pictures;
    for (const Case& c : cases) {
        const tuning::GunTuning& t = *tuning::gunTuning(c.gun);
        const std::string n = std::to_string(c.gun);
        SCOPED_TRACE(t.name);
        const ShopSlot& slot = need(named("GunSlot" + n).getComponent<ShopSlot>());
        EXPECT_EQ(slot.state(), c.state);

        // A name for players, one per gun; the weapon object keeps the script name.
        const std::string name = text("GunName" + n);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name, t.name);
        EXPECT_TRUE(names.insert(name).second) << name;

        // A picture of its own: no two guns share the same pixels.
        const Image& pic = need(named("GunPicture" + n).getComponent<Image>());
        ASSERT_NE(pic.sprite, nullptr);
        for (const Picture* other : pictures) EXPECT_NE(other->pixels(), pic.sprite->pixels());
        pictures.insert(pic.sprite.get());

        // The figures, as numbers and as bars cut to their share of the bar's full value.
        const float reload = static_cast<float>(WeaponController::kReloadSeconds);
        EXPECT_EQ(text("GunDamage" + n), figure(t.damage));
        EXPECT_EQ(text("GunFireRate" + n), figure(t.fireRate) + "/s");
        EXPECT_EQ(text("GunMagazine" + n), std::to_string(t.maxAmmo));
        EXPECT_EQ(text("GunReload" + n), figure(reload) + " s");
        EXPECT_FLOAT_EQ(fill("GunDamageFill" + n),
                        std::min(1.0f, t.damage / scenes::menu::kDamageBarFull));
        EXPECT_FLOAT_EQ(fill("GunFireRateFill" + n),
                        std::min(1.0f, t.fireRate / scenes::menu::kFireRateBarFull));
        EXPECT_FLOAT_EQ(fill("GunMagazineFill" + n),
                        std::min(1.0f, t.maxAmmo / scenes::menu::kMagazineBarFull));
        EXPECT_FLOAT_EQ(fill("GunReloadFill" + n), reload / scenes::menu::kReloadBarFull);
        const std::string sights = text("GunSights" + n);
        if (t.kind == tuning::GunKind::Rifle) {
            EXPECT_EQ(sights, "Any sight, suppressor");
        } else {
            EXPECT_NE(sights.find(t.redDot ? "Red dot" : "Iron sight"), std::string::npos);
            EXPECT_EQ(sights.find("suppressor") != std::string::npos, t.supresser);
        }

        // The state line: no price on a gun in hand or owned; the price and what is missing.
        const std::string price = text("GunPrice" + n), note = text("GunNote" + n);
        switch (c.state) {
            case S::Equipped:
                EXPECT_EQ(price, "Equipped");
                EXPECT_EQ(note, "In hand");
                break;
            case S::Owned:
                EXPECT_EQ(price, "Owned");
                EXPECT_EQ(note, "Tap to equip");
                break;
            case S::ForSale:
                EXPECT_EQ(price, std::to_string(t.price));
                EXPECT_EQ(note, "Tap to buy");
                break;
            case S::Short:
                EXPECT_EQ(price, std::to_string(t.price));
                EXPECT_EQ(note, "Need " + std::to_string(t.price - kBalance) + " more");
                EXPECT_EQ(slot.missing(), t.price - kBalance);
                break;
            case S::Unavailable:
                EXPECT_EQ(price, "Unavailable");
                EXPECT_EQ(note, "");
                break;
        }
        if (c.gun != 1) {
            EXPECT_EQ(shown("BuyFakeImage" + n), c.state != S::Owned && c.state != S::Equipped);
        }
    }
    // Only the card of the gun in hand is marked as such.
    const Color equipped = need(named("GunSlot9").getComponent<Image>()).color;
    EXPECT_NE(equipped.g, need(named("GunSlot3").getComponent<Image>()).color.g);

    // Earning coins turns a short card into one for sale without a tap.
    MoneySystem::AddMoney(*world, 1000);
    world->step();
    EXPECT_EQ(text("GunNote5"), "Tap to buy");
}

// A purchase names the gun and its price in the buy panel, and the congratulation panel's
// "Equip now" takes it into hand at once: a rifle to its attachments, the shotgun to the maps.
// Short of coins, the not-enough panel says how many are missing.
TEST_F(ShopCards, ABoughtGunIsTakenIntoHandWithOneTap) {
    struct Case {
        int gun;
        const char* next;
    };
    for (Case c : {Case{10, "AttachmentPanel"}, Case{8, "LevelPanel"}}) {
        const tuning::GunTuning& t = *tuning::gunTuning(c.gun);
        const std::string n = std::to_string(c.gun);
        SCOPED_TRACE(t.name);
        keys::write(*store, keys::MoneySave, t.price + 40);
        resetGameStatics();
        openShop();
        tap("GunSlot" + n);
        ASSERT_TRUE(shown("BuyPanel"));
        EXPECT_EQ(text("BuyGunName"), text("GunName" + n));
        EXPECT_EQ(text("GunCostText"), std::to_string(t.price));
        EXPECT_EQ(need(named("BuyGunPicture").getComponent<Image>()).sprite,
                  need(named("GunPicture" + n).getComponent<Image>()).sprite);
        tap("BuyButton");
        ASSERT_TRUE(shown("CongratulationPanel"));
        EXPECT_EQ(text("CongratulationText"), "The " + text("GunName" + n) + " is yours.");
        EXPECT_EQ(text("GunPrice" + n), "Owned");
        EXPECT_EQ(DataHandler::selectedGun, 0) << "buying alone does not choose";

        tap("EquipBoughtButton");
        EXPECT_EQ(DataHandler::selectedGun, c.gun);
        EXPECT_FALSE(shown("CongratulationPanel"));
        EXPECT_TRUE(shown(c.next));
        EXPECT_EQ(Store(dir).getInt(need(keys::ownershipKey(c.gun)).name, -1), c.gun);
        EXPECT_EQ(Store(dir).getInt("MoneySave", -1), 40);
        if (c.gun == 10) {
            EXPECT_EQ(text("GunPrice10"), "Equipped");
        }
        world.reset();
    }

    openShop();  // 40 coins left
    tap("GunSlot11");
    tap("BuyButton");
    ASSERT_TRUE(shown("NotEnoughMoneyPanel"));
    const int missing = tuning::gunTuning(11)->price - 40;
    EXPECT_NE(text("NotEnoughMoneyText").find("need " + std::to_string(missing) + " more"),
              std::string::npos)
        << text("NotEnoughMoneyText");
}

// The attachment panel shows the pieces of the rifle being fitted, from its own file.
TEST_F(ShopCards, TheAttachmentPicturesAreThoseOfTheRifleBeingFitted) {
    using scenes::menu::AttachmentPicture;
    keys::write(*store, keys::m416, 10);
    keys::write(*store, keys::akm, 11);
    openShop();
    auto sprite = [&](const char* button) {
        return need(named(std::string(button) + "Picture").getComponent<Image>()).sprite;
    };
    for (int gun : {10, 11}) {
        SCOPED_TRACE(gun);
        tap("GunSlot" + std::to_string(gun));
        ASSERT_TRUE(shown("AttachmentPanel"));
        EXPECT_EQ(sprite("IronSightButton"),
                  scenes::menu::attachmentPicture(AttachmentPicture::IronSight, gun));
        EXPECT_EQ(sprite("SuppressorButton"),
                  scenes::menu::attachmentPicture(AttachmentPicture::Suppressor, gun));
        tap("AttachmentBackButton");
    }
}

// Each rifle keeps its own sight and suppressor in the save file, so that a later run opens the
// attachment panel as the player left it; a value the game cannot use gives the iron sight
// without suppressor. A pistol's visit changes no rifle's choice.
TEST_F(ShopCards, EachRiflesAttachmentChoiceSurvivesAFreshReadOfTheSave) {
    keys::write(*store, keys::m416, 10);
    keys::write(*store, keys::agram, 3);
    keys::write(*store, keys::akm, 11);
    keys::write(*store, keys::pistel2, 2);
    openShop();
    tap("GunSlot10");
    ASSERT_TRUE(shown("AttachmentPanel"));
    EXPECT_EQ(marks(), "I---") << "never fitted: the iron sight";
    tap("ThreeXButton");
    tap("SuppressorButton");
    EXPECT_EQ(marks(), "--3S");
    tap("AttachmentBackButton");
    tap("GunSlot3");
    EXPECT_EQ(marks(), "I---") << "another rifle keeps its own";
    tap("RedDotButton");
    tap("AttachmentBackButton");
    tap("GunSlot2");  // the quiet pistol: straight to the maps, its sights fixed
    EXPECT_TRUE(shown("LevelPanel"));

    restart();
    EXPECT_EQ(keys::read(*store, keys::m416Sight), 3);
    EXPECT_EQ(keys::read(*store, keys::m416Suppressor), 1);
    EXPECT_EQ(keys::read(*store, keys::agramSight), 2);
    EXPECT_EQ(keys::read(*store, keys::agramSuppressor), 0);
    // Hand-edited or damaged values: out of range, and the other type.
    store->setInt("akmSight", 7);
    store->setFloat("akmSuppressor", 1);
    openShop();
    tap("GunSlot10");
    EXPECT_EQ(marks(), "--3S");
    EXPECT_EQ(DataHandler::scopeInt, 3);
    EXPECT_EQ(DataHandler::supressorInt, 1);
    tap("AttachmentNextButton");
    tap("MapBackButton");
    tap("GunSlot3");
    EXPECT_EQ(marks(), "-R--");
    EXPECT_EQ(DataHandler::scopeInt, 2);
    EXPECT_EQ(DataHandler::supressorInt, 0);
    tap("AttachmentBackButton");
    tap("GunSlot11");
    EXPECT_EQ(marks(), "I---");
    EXPECT_EQ(DataHandler::scopeInt, 1);
    EXPECT_EQ(DataHandler::supressorInt, 0);

    // The new keys stand beside the 26 of the table, none named alike.
    for (const keys::KeyInfo& k : keys::kAttachmentKeys) {
        EXPECT_EQ(std::count_if(keys::kAll.begin(), keys::kAll.end(),
                                [&](const keys::KeyInfo& o) { return o.name == k.name; }),
                  0)
            << k.name;
        EXPECT_EQ(keys::find(k.name), &k);
    }
}

}  // namespace
}  // namespace horde
