// The main menu's pieces: the references they share and the builder of each panel group.
#pragma once

#include <string>

#include "menus/GunBuyer.h"
#include "menus/LevelNumber.h"
#include "menus/LevelToUnlock.h"
#include "menus/LoadOnClick.h"
#include "menus/Social.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "scenes/level/LevelUi.h"

namespace horde::scenes::menu {

// What the panel builders wire to one another. Panels are built hidden unless noted.
struct MenuRefs {
    Ref<GameObject> canvas;             // "MenuCanvas"
    Ref<GameObject> mainScreen;         // "MainScreen", shown at start
    Ref<GameObject> weaponPanel;        // "WeaponPanel"
    Ref<GunBuyer> shop;                 // on the weapon panel
    Ref<GameObject> attachmentPanel;    // "AttachmentPanel"
    Ref<GameObject> levelPanel;         // "LevelPanel": the map choice
    Ref<GameObject> settingsPanel;      // "SettingsPanel"
    Ref<GameObject> ratePanel;          // "RatePanel"
    Ref<GameObject> notificationPanel;  // "NotificationPanel"
    Ref<LoadOnClick> navigation;        // "MenuNavigation": scene loads and quitting
    Ref<LevelNumber> levelChoice;       // "LevelChoice": the level buttons' record writer
    Ref<LevelToUnlock> unlock;          // "LevelProgress": raises the saved map progress
    Ref<Social> links;                  // "LinksBar": the five outbound links
    Ref<Button> news;                   // "NotificationButton", hidden without a feed address
};

// The weapon panel with its twelve slots and the buy, congratulation and not-enough panels.
void buildShop(World& w, MenuRefs& m);
// The map choice with the Jungle and City locks, then the three maps' level panels.
void buildLevelChoice(World& w, MenuRefs& m);
// The attachment panel, above the weapon panel that stays shown behind it; it leads on to the
// map choice. Built after both, it also gives the shop its two onward panels.
void buildAttachments(World& w, MenuRefs& m);
// Music, sound and sensitivity.
void buildSettings(World& w, MenuRefs& m);
// The rating prompt and its thank-you panel.
void buildRatePanel(World& w, MenuRefs& m);
// The notification panel and the feed that fills it.
void buildNotification(World& w, MenuRefs& m);
// The welcome panel, shown above everything until dismissed once.
void buildWelcome(World& w, MenuRefs& m);

// Click wiring shared by the builders. The handlers hold weak handles: a panel that is gone
// ends the handler (the engine's missing-reference rule).
inline void showOnClick(Button& b, GameObject& target) {
    b.onClick.add([r = Ref<GameObject>(target)] { r->setActive(true); });
}
inline void hideOnClick(Button& b, GameObject& target) {
    b.onClick.add([r = Ref<GameObject>(target)] { r->setActive(false); });
}
// A full-screen panel below the menu canvas, hidden, with a title along its top.
GameObject& screenPanel(World& w, const std::string& name, GameObject& canvas,
                        const std::string& title);
// A small centred modal panel below `parent`, hidden, with a title along its top.
GameObject& dialog(World& w, const std::string& name, GameObject& parent, Vec2 size,
                   const std::string& title);
// A "Back" button at the top-left of a full-screen panel.
Button& backButton(World& w, const std::string& name, GameObject& panel);

}  // namespace horde::scenes::menu
