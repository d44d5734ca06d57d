// What outlives a scene: the saved-key table on the real save file, the cross-scene record,
// the one kept "Canvas2" canvas, and the failure volume that ends a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "GameTestWorld.h"
#include "base/DataHandler.h"
#include "base/DontDestroy.h"
#include "base/SavedKeys.h"
#include "levels/TriggerFail.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace horde::test {
namespace {

class SavedKeys : public GameTestWorld {};

TEST_F(SavedKeys, EveryKeyReadsItsAbsentValueThenKeepsWhatIsWrittenWithItsType) {
    std::set<std::string_view> names;
    for (const keys::KeyInfo& k : keys::kAll) EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_EQ(names.size(), 26u);

    // A fresh installation.
    EXPECT_EQ(keys::read(*store, keys::MoneySave), 0);
    EXPECT_EQ(keys::read(*store, keys::levelReachedDust), 1) << "the first Dust button is open";
    EXPECT_EQ(keys::readForRaise(*store, keys::levelReachedDust), 0);
    EXPECT_EQ(keys::read(*store, keys::unlockleveltenindust), 0);
    EXPECT_FLOAT_EQ(keys::read(*store, keys::SensitivityValue), 0);

    // Each key written through the table and read back by a later run from the file.
    int n = 0;
    for (const keys::KeyInfo& k : keys::kAll) {
        ++n;
        if (k.type == keys::KeyType::Int)
            keys::write(*store, keys::IntKey{k.name, 0}, 1000 + n);
        else
            keys::write(*store, keys::FloatKey{k.name, 0}, n + 0.25f);
    }
    Store later(dir);
    n = 0;
    for (const keys::KeyInfo& k : keys::kAll) {
        ++n;
        if (k.type == keys::KeyType::Int) {
            EXPECT_EQ(keys::read(later, keys::IntKey{k.name, -1}), 1000 + n) << k.name;
        } else {
            EXPECT_FLOAT_EQ(keys::read(later, keys::FloatKey{k.name, -1}), n + 0.25f) << k.name;
        }
    }
    auto entries = later.entries();
    ASSERT_EQ(entries.size(), 26u) << "the system stores nothing else";
    for (const auto& e : entries) {
        auto it = std::find_if(keys::kAll.begin(), keys::kAll.end(),
                               [&](const keys::KeyInfo& k) { return k.name == e.key; });
        ASSERT_NE(it, keys::kAll.end()) << e.key;
        EXPECT_EQ(e.isFloat, it->type == keys::KeyType::Float) << e.key;
    }
    EXPECT_FLOAT_EQ(keys::read(later, keys::score), 2.25f);
}

// A saved value the game cannot use (a gun key neither 0 nor its gun number, an int outside its
// key's range, the other type, a float that is not finite) is said once on stderr, naming the
// key, when the game reads it; the read gives what it gave before.
TEST_F(SavedKeys, AValueTheGameCannotUseIsSaidOnceWhenRead) {
    struct Case {
        const char* key;
        bool storedAsFloat;
        double value;
        bool usable;
    };
    const Case cases[] = {
        {"akm", false, 11, true},
        {"akm", false, 0, true},
        {"akm", false, 5, false},
        {"pistel2", false, 11, false},  // another gun's number
        {"MoneySave", false, 0, true},
        {"MoneySave", false, -3, false},
        {"levelReachedDust", false, 71, true},  // past the map's end: every button open
        {"levelReachedDust", false, 0, false},
        {"unlockleveltenindust", false, 2, false},
        {"welcome", true, 1, false},  // a float where the game keeps an int
        {"score", false, 5, false},   // an int where the game keeps a float
        {"SensitivityValue", true, 2, true},
        {"SensitivityValue", true, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        keys::forgetReportedValues();
        auto mem = Store::inMemory();
        if (c.storedAsFloat)
            mem->setFloat(c.key, static_cast<float>(c.value));
        else
            mem->setInt(c.key, static_cast<int>(c.value));
        const keys::KeyInfo& k = *keys::find(c.key);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            if (k.type == keys::KeyType::Int) {
                EXPECT_EQ(keys::read(*mem, keys::IntKey{k.name, -7}), mem->getInt(c.key, -7));
            } else {
                EXPECT_EQ(keys::read(*mem, keys::FloatKey{k.name, -7}), mem->getFloat(c.key, -7));
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.usable) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_TRUE(err.starts_with("horde: the saved key " + std::string(c.key) + " holds "))
                << err;
            EXPECT_NE(err.find("cannot use"), std::string::npos) << err;
        }
    }
}

TEST(SavedKeyTable, GunOwnershipKeysFollowTheGunNumbers) {
    EXPECT_EQ(keys::ownershipKey(1), nullptr) << "gun 1 is always owned";
    EXPECT_EQ(keys::ownershipKey(2)->name, "pistel2");
    EXPECT_EQ(keys::ownershipKey(8)->name, "shotgun");
    EXPECT_EQ(keys::ownershipKey(12)->name, "rocket");
    EXPECT_EQ(keys::ownershipKey(13), nullptr);
}

// --- scene loads --------------------------------------------------------------------------

class CrossScene : public GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // Each scene brings its own "Canvas2" canvas with a keeper and a carrier of the record.
        for (const char* scene : {"First", "Second"}) {
            scenes.add(scene, [scene](World& w) {
                GameObject& canvas = w.createObject(std::string(scene) + "Canvas");
                canvas.tag = "Canvas2";
                canvas.addComponent<DontDestroy>();
                w.createObject(std::string(scene) + "Record").addComponent<DataHandler>();
            });
        }
    }
};

TEST_F(CrossScene, TheFirstCanvasStaysAndLaterCopiesRemoveThemselves) {
    start("First");
    world->step();
    for (const char* next : {"Second", "First", "Second"}) {
        world->loadScene(next);
        world->step();
        world->step();
        auto canvases = world->findGameObjectsWithTag("Canvas2");
        ASSERT_EQ(canvases.size(), 1u) << "after loading " << next;
        EXPECT_EQ(canvases[0]->name, "FirstCanvas");
    }
}

TEST_F(CrossScene, TheRecordKeepsItsDefaultsAndValuesAcrossLoads) {
    EXPECT_EQ(DataHandler::selectedGun, 0);
    EXPECT_EQ(DataHandler::scopeInt, 1);
    EXPECT_EQ(DataHandler::supressorInt, 0);
    EXPECT_EQ(DataHandler::levelNumber, 0);
    EXPECT_TRUE(DataHandler::showOrNot);
    start("First");
    DataHandler::selectedGun = 9;
    DataHandler::scopeInt = 3;
    DataHandler::levelNumber = 12;
    world->loadScene("Second");
    world->step();
    world->step();
    EXPECT_EQ(DataHandler::selectedGun, 9);
    EXPECT_EQ(DataHandler::scopeInt, 3);
    EXPECT_EQ(DataHandler::levelNumber, 12);
    EXPECT_NE(world->find("FirstRecord"), nullptr) << "the carrier is kept across loads";
}

TEST_F(CrossScene, ACarrierMeetingAnObjectNamedDataHandlerRemovesItself) {
    scenes.add("WithRecord", [](World& w) {
        w.createObject("DataHandler");
        w.createObject("Carrier").addComponent<DataHandler>();
    });
    start("WithRecord");
    world->step();
    EXPECT_EQ(world->find("Carrier"), nullptr);
    EXPECT_NE(world->find("DataHandler"), nullptr);
}

// --- the failure volume -------------------------------------------------------------------

TEST_F(CrossScene, AnythingFallingIntoTheFailureVolumeEndsTheLevelInALoss) {
    DataHandler::levelNumber = 3;
    scenes.add("Pit", [](World& w) {
        buildLevel(w);
        GameObject& pit = w.createObject("FailVolume");
        pit.setPosition({0, -5, 0});
        pit.addComponent<BoxCollider>(Vec3{10, 2, 10}).setTrigger(true);
        pit.addComponent<TriggerFail>().sceneController = w.findObjectOfType<SceneController>();
        GameObject& crate = w.createObject("Crate");  // not the player: what enters is not examined
        crate.setPosition({0, 0, 0});
        crate.addComponent<BoxCollider>(Vec3{1, 1, 1});
        crate.addComponent<RigidBody>();
    });
    start("Pit");
    LevelObjects lv = levelObjects();
    world->runFor(0.3);
    EXPECT_FALSE(lv.diePanel->activeSelf()) << "still falling";
    world->runFor(1.5);
    EXPECT_TRUE(lv.diePanel->activeSelf());
    world->runFor(1.3);
    EXPECT_FALSE(lv.weapons->activeSelf());
    EXPECT_FALSE(lv.winPanel->activeSelf());
}

}  // namespace
}  // namespace horde::test
