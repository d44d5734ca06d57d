// The main menu's map choice (Dust open, Jungle and City behind their locks) and the three
// maps' level panels of 30, 20 and 20 buttons.
#include <memory>
#include <string>
#include <utility>

#include "menus/CityLevelSelector.h"
#include "menus/DustLevelSelector.h"
#include "menus/JungleLevelSelector.h"
#include "menus/UnlockLevelTenInDust.h"
#include "platform/ui/Image.h"
#include "scenes/maps/MapPicture.h"
#include "scenes/menu/LevelMarks.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuPictures.h"
#include "scenes/menu/MenuTuning.h"

namespace horde::scenes::menu {

using namespace level;

namespace {

struct MapLevels {
    const char* map;  // scene name and name prefix ("Dust", "Jungle", "City")
    int firstLevel;   // the level number of button 1
    int buttons;      // 30, 20, 20
    int columns;
    const keys::IntKey& progress;
};

// A picture of `size` at `offset` from the parent's `anchor`, taking no pointers.
GameObject& picture(World& w, const std::string& name, GameObject& parent, const Layout& l,
                    PictureRef pic, Color tint = Color::white()) {
    GameObject& o = widget(w, name, parent, l);
    auto& img = o.addComponent<Image>();
    img.sprite = std::move(pic);
    img.color = tint;
    img.preserveAspect = true;
    img.raycastTarget = false;
    return o;
}

// The line along the bottom of a panel that says what opens a locked button; a tap on a locked
// button rewrites it.
Ref<Text> noteLine(World& w, const std::string& name, GameObject& p, const std::string& text) {
    Text& t = label(w, name, p, at({0.5f, 0}, {0, 80}, {1500, 70}), text, style::kSmall);
    t.color = style::kTextDim;
    return t;
}

// One map's level panel: button k writes level firstLevel - 1 + k into the cross-scene record,
// then loads the map's scene. The selector locks the buttons beyond the saved progress when the
// panel is first shown.
template <class Selector>
GameObject& levelPanel(World& w, MenuRefs& m, const MapLevels& d) {
    const std::string map = d.map;
    GameObject& p = screenPanel(w, map + "LevelPanel", *m.canvas, map + ": choose a level");
    auto& sel = p.addComponent<Selector>();
    auto& marks = p.addComponent<LevelMarks>();
    marks.progressKey = &d.progress;
    Ref<Text> note = noteLine(w, map + "LevelNote", p,
                              "Win a level to open the next one. A star marks a level won.");
    const int rows = (d.buttons + d.columns - 1) / d.columns;
    const float dx = 230, dy = 140;
    for (int k = 1; k <= d.buttons; ++k) {
        int col = (k - 1) % d.columns, row = (k - 1) / d.columns;
        Vec2 pos{(col - (d.columns - 1) / 2.0f) * dx, ((rows - 1) / 2.0f - row) * dy - 10};
        Button& b = button(w, map + "Level" + std::to_string(k), p,
                           at({0.5f, 0.5f}, pos, {200, 120}), std::to_string(k), kCard);
        b.onClick.add([r = m.levelChoice, n = d.firstLevel - 1 + k] { r->MyLevelNumber(n); });
        b.onClick.add([r = m.navigation, map] { r->LoadScene(map); });
        sel.levelButtons.emplace_back(b);
        marks.buttons.emplace_back(b);
        const std::string n = std::to_string(k);
        marks.captions.emplace_back(
            *b.gameObject().findChild(map + "Level" + n + "Text")->getComponent<Text>());
        GameObject& lock = picture(w, map + "LevelLock" + n, b.gameObject(),
                                   at({1, 0}, {-30, 30}, {40, 40}), lockPicture());
        GameObject& won = picture(w, map + "LevelWon" + n, b.gameObject(),
                                  at({1, 1}, {-30, -30}, {40, 40}), starPicture(), style::kMark);
        lock.setActive(false);
        won.setActive(false);
        marks.locks.emplace_back(lock);
        marks.wins.emplace_back(won);
        auto& locked = b.gameObject().addComponent<LockedNote>();
        locked.button = b;
        locked.note = note;
        locked.message = "Level " + std::to_string(d.firstLevel - 1 + k) +
                         " opens when you win level " + std::to_string(d.firstLevel - 2 + k) + ".";
    }
    Button& back = backButton(w, map + "LevelBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.levelPanel] { r->setActive(true); });
    return p;
}

// A map button on the map choice: its name along the top, the map's picture below it and, for
// the maps that open later, a lock: a veil and a padlock over the picture and a band along the
// bottom saying what opens the map. The caption stays clear of the lock.
Button& mapButton(World& w, GameObject& p, const char* name, const maps::MapData& map, float x,
                  const char* lock, Ref<Text> note, const keys::IntKey& progress, int levels) {
    const std::string caption(map.name);
    GameObject& o = card(w, name, p, at({0.5f, 0.5f}, {x, -20}, {500, 480}), kCard);
    label(w, std::string(name) + "Text", o, at({0.5f, 1}, {0, -50}, {440, 70}), caption,
          style::kHeading)
        .bold = true;
    picture(w, caption + "Picture", o, at({0.5f, 0.5f}, {0, 0}, {300, 300}),
            maps::mapPictureOf(map));
    Button& b = o.addComponent<Button>();
    auto& line = o.addComponent<ProgressLine>();
    line.progressKey = &progress;
    line.levels = levels;
    line.button = b;
    Text& lineText =
        label(w, caption + "ProgressText", o, at({0.5f, 0}, {0, 50}, {440, 60}), "", style::kSmall);
    lineText.color = style::kTextDim;
    line.text = lineText;
    if (lock) {
        GameObject& cover = widget(w, lock, o, RectTransform::stretch());
        GameObject& veil = panel(w, std::string(lock) + "Veil", cover,
                                 at({0.5f, 0.5f}, {0, 0}, {300, 300}), {0, 0, 0, 0.55f}, false);
        picture(w, std::string(lock) + "Icon", veil, at({0.5f, 0.5f}, {0, 0}, {130, 130}),
                lockPicture());
        GameObject& band = card(w, std::string(lock) + "Band", cover,
                                at({0.5f, 0}, {0, 50}, {460, 70}), kLock, false);
        label(w, std::string(lock) + "Text", band, RectTransform::stretch(8),
              "Play Dust level 10 to open", style::kSmall);
        auto& locked = o.addComponent<LockedNote>();
        locked.button = b;
        locked.note = note;
        locked.message = caption + " opens when you play Dust level 10.";
    }
    return b;
}

}  // namespace

void buildLevelChoice(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "LevelPanel", *m.canvas, "Choose a map");
    m.levelPanel = p;
    Ref<Text> note = noteLine(w, "LevelPanelNote", p, "Jungle and City open at Dust level 10.");
    Button& dust = mapButton(w, p, "DustButton", maps::dustMap(), -540, nullptr, note,
                             keys::levelReachedDust, 30);
    Button& jungle = mapButton(w, p, "JungleButton", maps::jungleMap(), 0, "JungleLock", note,
                               keys::levelReachedJungle, 20);
    Button& city = mapButton(w, p, "CityButton", maps::cityMap(), 540, "CityLock", note,
                             keys::levelReachedCity, 20);
    // Each showing of the map choice opens or closes Jungle and City by the saved flag.
    auto& gate = p.addComponent<UnlockLevelTenInDust>();
    gate.jungleButton = jungle;
    gate.cityButton = city;
    gate.jungleImage = jungle.gameObject().findChild("JungleLock");
    gate.cityImage = city.gameObject().findChild("CityLock");
    Button& back = backButton(w, "MapBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.weaponPanel] { r->setActive(true); });

    GameObject& dustLevels =
        levelPanel<DustLevelSelector>(w, m, {"Dust", 1, 30, 6, keys::levelReachedDust});
    GameObject& jungleLevels =
        levelPanel<JungleLevelSelector>(w, m, {"Jungle", 31, 20, 5, keys::levelReachedJungle});
    GameObject& cityLevels =
        levelPanel<CityLevelSelector>(w, m, {"City", 51, 20, 5, keys::levelReachedCity});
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
