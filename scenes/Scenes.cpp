// The game's scenes by name, with a stand-in main menu until the menu scene is built.
#include "scenes/Scenes.h"

#include "levels/DataHandler.h"
#include "menus/LevelToUnlock.h"
#include "menus/MoneySystem.h"
#include "menus/Statistics.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "scenes/level/LevelUi.h"
#include "scenes/maps/MapScene.h"

namespace horde::scenes {

namespace {

// Raises the three maps' saved progress from the level reached, as the menu's map buttons do.
class RaiseProgressAtLoad : public Component {
public:
    Ref<LevelToUnlock> unlock;

protected:
    void start() override {
        unlock->LevelToUnlockDust();
        unlock->LevelToUnlockJungle();
        unlock->LevelToUnlockCity();
    }
};

// STAND-IN main menu, replaced by the menu scene's builder: the cross-scene record's carrier,
// the wallet with its label, the statistics panel (shown, so the career totals are loaded at
// start) and the progress raise. It has no gun shop, attachment panel or level panels; the
// autopilot sets the record itself while this stands in.
void buildStandInMainMenu(World& w) {
    w.createObject("DataHandler").addComponent<DataHandler>();
    GameObject& cv = w.createObject("MenuCanvas");
    cv.addComponent<Canvas>();
    GameObject& walletObj = w.createObject("MoneySystem");
    auto& wallet = walletObj.addComponent<MoneySystem>();
    wallet.saveInterval = 5;
    wallet.moneytext =
        level::label(w, "MoneyText", cv, level::at({1, 1}, {-160, -50}, {260, 60}), "0");
    GameObject& stats = level::widget(w, "StatisticsPanel", cv, RectTransform::stretch(100));
    auto& st = stats.addComponent<Statistics>();
    st.totalScoreText =
        level::label(w, "TotalScoreText", stats, level::at({0.5f, 0.5f}, {0, 120}, {600, 60}), "");
    st.totalDamageText =
        level::label(w, "TotalDamageText", stats, level::at({0.5f, 0.5f}, {0, 40}, {600, 60}), "");
    st.totalKillsText =
        level::label(w, "TotalKillsText", stats, level::at({0.5f, 0.5f}, {0, -40}, {600, 60}), "");
    st.levelText =
        level::label(w, "LevelText", stats, level::at({0.5f, 0.5f}, {0, -120}, {600, 60}), "");
    GameObject& progress = w.createObject("LevelProgress");
    auto& unlock = progress.addComponent<LevelToUnlock>();
    progress.addComponent<RaiseProgressAtLoad>().unlock = unlock;
}

}  // namespace

void registerGameScenes(SceneRegistry& r) {
    r.add("MainMenu", buildStandInMainMenu);
    r.add("Dust", buildDustScene);
    r.add("Jungle", buildJungleScene);
    r.add("City", buildCityScene);
}

}  // namespace horde::scenes
