// The main menu's map choice (Dust open, Jungle and City behind their locks) and the three
// maps' level panels of 30, 20 and 20 buttons.
#include <memory>
#include <string>
#include <utility>

#include "menus/CityLevelSelector.h"
#include "menus/DustLevelSelector.h"
#include "menus/JungleLevelSelector.h"
#include "menus/UnlockLevelTenInDust.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuTuning.h"

namespace horde::scenes::menu {

using namespace level;

namespace {

struct MapLevels {
    const char* map;  // scene name and name prefix ("Dust", "Jungle", "City")
    int firstLevel;   // the level number of button 1
    int buttons;      // 30, 20, 20
    int columns;
};

// One map's level panel: button k writes level firstLevel - 1 + k into the cross-scene record,
// then loads the map's scene. The selector locks the buttons beyond the saved progress when the
// panel is first shown.
template <class Selector>
GameObject& levelPanel(World& w, MenuRefs& m, const MapLevels& d) {
    const std::string map = d.map;
    GameObject& p = screenPanel(w, map + "LevelPanel", *m.canvas, map + ": choose a level");
    auto& sel = p.addComponent<Selector>();
    const int rows = (d.buttons + d.columns - 1) / d.columns;
    const float dx = 230, dy = 150;
    for (int k = 1; k <= d.buttons; ++k) {
        int col = (k - 1) % d.columns, row = (k - 1) / d.columns;
        Vec2 pos{(col - (d.columns - 1) / 2.0f) * dx, ((rows - 1) / 2.0f - row) * dy - 40};
        Button& b = button(w, map + "Level" + std::to_string(k), p,
                           at({0.5f, 0.5f}, pos, {200, 125}), std::to_string(k), kCard);
        b.onClick.add([r = m.levelChoice, n = d.firstLevel - 1 + k] { r->MyLevelNumber(n); });
        b.onClick.add([r = m.navigation, map] { r->LoadScene(map); });
        sel.levelButtons.emplace_back(b);
    }
    Button& back = backButton(w, map + "LevelBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.levelPanel] { r->setActive(true); });
    return p;
}

// A map button on the map choice; with a lock picture over it for the maps that open later.
Button& mapButton(World& w, GameObject& p, const char* name, const char* caption, float x,
                  const char* lock) {
    Button& b = button(w, name, p, at({0.5f, 0.5f}, {x, 0}, {500, 420}), caption, kCard);
    if (lock) {
        GameObject& img = panel(w, lock, b.gameObject(), RectTransform::stretch(10), kLock);
        label(w, std::string(lock) + "Text", img, RectTransform::stretch(),
              "Locked: play Dust level 10", 36);
    }
    return b;
}

}  // namespace

void buildLevelChoice(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "LevelPanel", *m.canvas, "Choose a map");
    m.levelPanel = p;
    Button& dust = mapButton(w, p, "DustButton", "Dust", -560, nullptr);
    Button& jungle = mapButton(w, p, "JungleButton", "Jungle", 0, "JungleLock");
    Button& city = mapButton(w, p, "CityButton", "City", 560, "CityLock");
    // Each showing of the map choice opens or closes Jungle and City by the saved flag.
    auto& gate = p.addComponent<UnlockLevelTenInDust>();
    gate.jungleButton = jungle;
    gate.cityButton = city;
    gate.jungleImage = jungle.gameObject().findChild("JungleLock");
    gate.cityImage = city.gameObject().findChild("CityLock");
    Button& back = backButton(w, "MapBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.weaponPanel] { r->setActive(true); });

    GameObject& dustLevels = levelPanel<DustLevelSelector>(w, m, {"Dust", 1, 30, 6});
    GameObject& jungleLevels = levelPanel<JungleLevelSelector>(w, m, {"Jungle", 31, 20, 5});
    GameObject& cityLevels = levelPanel<CityLevelSelector>(w, m, {"City", 51, 20, 5});
    // A map button raises that map's saved progress from the level reached (again; the menu
    // did so when it loaded) before its level panel is first shown, then opens the panel.
    dust.onClick.add(*m.unlock, &LevelToUnlock::LevelToUnlockDust);
    jungle.onClick.add(*m.unlock, &LevelToUnlock::LevelToUnlockJungle);
    city.onClick.add(*m.unlock, &LevelToUnlock::LevelToUnlockCity);
    for (auto [b, levels] : {std::pair<Button*, GameObject*>{&dust, &dustLevels},
                             {&jungle, &jungleLevels},
                             {&city, &cityLevels}}) {
        hideOnClick(*b, p);
        showOnClick(*b, *levels);
    }
}

}  // namespace horde::scenes::menu
