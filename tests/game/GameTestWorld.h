// Test support for the game logic: a world on a real save file in a temp folder, fresh statics,
// and small fixture scenes for a level and the main menu.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/SavedKeys.h"
#include "levels/SceneController.h"
#include "levels/Statics.h"
#include "menus/MoneySystem.h"
#include "menus/Statistics.h"
#include "online/OnlineNotifications.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "player/MobileInputs.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"

namespace horde::test {

// Every game static as a fresh process has it; the level state part is the reset that each
// level's set-up makes.
inline void resetGameStatics() { levels::resetStatics(); }

// The level scene's objects that a player sees, by the names the fixture gives them.
struct LevelObjects {
    Ref<SceneController> controller;
    Ref<GameObject> winPanel, winPanelPanel, diePanel, weapons, cameraUI, notificationPanel;
    Ref<Text> killsText, scoreText, enemyKilledText, rewardText, totalDamageText;
};

class GameTestWorld : public ::testing::Test {
protected:
    std::filesystem::path dir;
    SceneRegistry scenes;
    std::unique_ptr<Store> store;
    std::unique_ptr<World> world;
    float menuWalletInterval = 5;  // saveInterval of the main menu's wallet
    bool strict = true;            // start() makes a strict world, as every test has

    void SetUp() override {
        resetGameStatics();
        std::string tmpl = (std::filesystem::temp_directory_path() / "horde-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<Store>(dir);
        ASSERT_TRUE(store->persistent());
        scenes.add("MainMenu", [this](World& w) { buildMainMenu(w); });
        scenes.add("Dust", [](World& w) { buildLevel(w); });
        scenes.add("Jungle", [](World& w) { buildLevel(w); });
        scenes.add("City", [](World& w) { buildLevel(w); });
    }
    void TearDown() override {
        world.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A world over the save file; `open` names the first scene.
    void start(const std::string& open) {
        world = std::make_unique<World>(scenes, *store, strict ? strictWorld() : WorldOptions{});
        ASSERT_TRUE(world->openScene(open));
    }
    // What a later run would read from the file (a second store opened on it).
    int savedInt(const keys::IntKey& k) const { return keys::read(Store(dir), k); }
    float savedFloat(const keys::FloatKey& k) const { return keys::read(Store(dir), k); }

    // A level scene: the controller with its displays and labels. Displays start hidden, the
    // weapons shown. No wallet: a payout makes one on demand.
    static void buildLevel(World& w) {
        auto hidden = [&](const char* name) {
            GameObject& o = w.createObject(name);
            o.setActive(false);
            return Ref<GameObject>(o);
        };
        auto label = [&](const char* name) {
            return Ref<Text>(w.createObject(name).addComponent<Text>());
        };
        GameObject& c = w.createObject("LevelController");
        auto& sc = c.addComponent<SceneController>();
        sc.winPanel = hidden("WinPanel");
        sc.winPanelPanel = hidden("WinPanelPanel");
        sc.diePanel = hidden("DiePanel");
        sc.cameraUI = hidden("CameraUI");
        sc.NotificationPanel = hidden("NotificationPanel");
        sc.weapons = &w.createObject("Weapons");
        sc.killsText = label("KillsText");
        sc.scoreText = label("ScoreText");
        sc.enemyKilledText = label("EnemyKilledText");
        sc.rewardText = label("RewardText");
        sc.totalDamageText = label("TotalDamageText");
    }
    // The main menu: a labelled wallet and the statistics panel (shown at load).
    void buildMainMenu(World& w) {
        GameObject& wallet = w.createObject("MoneySystem");
        auto& m = wallet.addComponent<MoneySystem>();
        m.saveInterval = menuWalletInterval;
        m.moneytext = &w.createObject("MoneyText").addComponent<Text>();
        GameObject& panel = w.createObject("StatisticsPanel");
        auto& s = panel.addComponent<Statistics>();
        s.totalScoreText = &w.createObject("TotalScoreText").addComponent<Text>();
        s.totalDamageText = &w.createObject("TotalDamageText").addComponent<Text>();
        s.totalKillsText = &w.createObject("TotalKillsText").addComponent<Text>();
        s.levelText = &w.createObject("LevelText").addComponent<Text>();
    }

    LevelObjects levelObjects() const {
        LevelObjects l;
        l.controller = world->findObjectOfType<SceneController>();
        SceneController& c = need(l.controller.get());
        l.winPanel = c.winPanel;
        l.winPanelPanel = c.winPanelPanel;
        l.diePanel = c.diePanel;
        l.weapons = c.weapons;
        l.cameraUI = c.cameraUI;
        l.notificationPanel = c.NotificationPanel;
        l.killsText = c.killsText;
        l.scoreText = c.scoreText;
        l.enemyKilledText = c.enemyKilledText;
        l.rewardText = c.rewardText;
        l.totalDamageText = c.totalDamageText;
        return l;
    }
    std::string label(const char* objectName) const {
        return need(need(world->find(objectName)).getComponent<Text>()).text;
    }
    // A zombie's death as the level controller sees it.
    static void killZombie(float damageShare) {
        SceneController::temporaryKills += 1;
        SceneController::totalDamage += damageShare;
    }
    // Runs an operation the way a button handler runs: guarded.
    void press(const std::function<void()>& f) { world->guard("test press", f); }
};

}  // namespace horde::test
