// The main menu's gun shop (twelve slots, buy, congratulation and not-enough panels) and the
// attachment panel that leads on to the map choice.
#include <string>

#include "menus/GunBuyer.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuTuning.h"
#include "weapons/Attachments.h"

namespace horde::scenes::menu {

using namespace level;

namespace {

using SlotHandler = void (GunBuyer::*)(int);
constexpr SlotHandler kSlotHandlers[13] = {
    nullptr,
    nullptr,  // gun 1: ButtonBuyFake1, no price
    &GunBuyer::ButtonBuyFake2,
    &GunBuyer::ButtonBuyFake3,
    &GunBuyer::ButtonBuyFake4,
    &GunBuyer::ButtonBuyFake5,
    &GunBuyer::ButtonBuyFake6,
    &GunBuyer::ButtonBuyFake7,
    &GunBuyer::ButtonBuyFake8,
    &GunBuyer::ButtonBuyFake9,
    &GunBuyer::ButtonBuyFake10,
    &GunBuyer::ButtonBuyFake11,
    &GunBuyer::ButtonBuyFake12,
};

Ref<GameObject>& overlayOf(GunBuyer& gb, int gun) {
    Ref<GameObject>* all[] = {&gb.buyFakeImage2,  &gb.buyFakeImage3, &gb.buyFakeImage4,
                              &gb.buyFakeImage5,  &gb.buyFakeImage6, &gb.buyFakeImage7,
                              &gb.buyFakeImage8,  &gb.buyFakeImage9, &gb.buyFakeImage10,
                              &gb.buyFakeImage11, &gb.buyFakeImage12};
    return *all[gun - 2];
}

// One slot: a card with the gun's name and price; guns 2 to 12 carry the not-owned overlay,
// which passes a press on to the slot below it.
void gunSlot(World& w, GameObject& grid, GunBuyer& gb, int gun, Vec2 at_) {
    const tuning::GunTuning& t = *tuning::gunTuning(gun);
    const std::string n = std::to_string(gun);
    GameObject& card = panel(w, "GunSlot" + n, grid, at({0.5f, 0.5f}, at_, {270, 300}), kCard);
    Button& b = card.addComponent<Button>();
    label(w, "GunName" + n, card, at({0.5f, 1}, {0, -50}, {250, 70}), t.name, 44);
    label(w, "GunPrice" + n, card, at({0.5f, 0}, {0, 45}, {250, 60}),
          gun == 1 ? "Free" : std::to_string(t.price), 40);
    if (gun == 1) {
        b.onClick.add(gb, &GunBuyer::ButtonBuyFake1);
        return;
    }
    GameObject& lock =
        panel(w, "BuyFakeImage" + n, card, at({0.5f, 0.5f}, {0, -10}, {250, 110}), kLock);
    label(w, "BuyFakeLabel" + n, lock, RectTransform::stretch(), "Buy", 48);
    overlayOf(gb, gun) = lock;
    b.onClick.add([r = Ref<GunBuyer>(gb), h = kSlotHandlers[gun], price = gunPrice(gun)] {
        ((*r).*h)(price);
    });
}

}  // namespace

void buildAttachments(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "AttachmentPanel", *m.canvas, "Sight and suppressor");
    m.attachmentPanel = p;
    m.shop->scopePanel = p;
    m.shop->levelPanel = m.levelPanel;
    auto& at_ = p.addComponent<Attachments>();
    struct Choice {
        const char* button;
        const char* mark;
        const char* caption;
        void (Attachments::*op)();
        Ref<GameObject> Attachments::*markRef;
        float x;
    };
    const Choice all[] = {
        {"IronSightButton", "IronSightSelected", "Iron Sight", &Attachments::IronSight,
         &Attachments::ironSightSelectedImage, -600},
        {"RedDotButton", "RedDotSelected", "Red Dot", &Attachments::RedDot,
         &Attachments::redDotSelectedImage, -200},
        {"ThreeXButton", "ThreeXSelected", "3x Scope", &Attachments::ThreeX,
         &Attachments::threeXSelectedImage, 200},
        {"SuppressorButton", "SuppressorSelected", "Suppressor", &Attachments::Supressor,
         &Attachments::suppressorSelectedImage, 600},
    };
    for (const Choice& c : all) {
        Button& b =
            button(w, c.button, p, at({0.5f, 0.5f}, {c.x, 60}, {340, 220}), c.caption, kCard);
        b.onClick.add(at_, c.op);
        GameObject& mark =
            panel(w, c.mark, b.gameObject(), at({0.5f, 0}, {0, 18}, {300, 20}), kMark, false);
        at_.*c.markRef = mark;
    }
    // Onward: the attachment and weapon panels give way to the map choice.
    Button& next = button(w, "AttachmentNextButton", p, at({0.5f, 0}, {0, 150}, {460, 140}),
                          "Choose Map", kGo);
    hideOnClick(next, p);
    hideOnClick(next, *m.weaponPanel);
    showOnClick(next, *m.levelPanel);
    hideOnClick(backButton(w, "AttachmentBackButton", p), p);
}

void buildShop(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "WeaponPanel", *m.canvas, "Choose your gun");
    m.weaponPanel = p;
    auto& gb = p.addComponent<GunBuyer>();
    gb.weaponPanel = p;
    m.shop = gb;
    GameObject& grid = widget(w, "GunSlots", p, at({0.5f, 0.5f}, {0, -20}, {1860, 660}));
    for (int gun = 1; gun <= 12; ++gun) {
        int col = (gun - 1) % 6, row = (gun - 1) / 6;
        gunSlot(w, grid, gb, gun, {-750.0f + 300.0f * col, row == 0 ? 165.0f : -165.0f});
    }
    Button& back = backButton(w, "WeaponBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.mainScreen] { r->setActive(true); });

    // The buy panel: the price and the confirm button; closing it buys nothing.
    GameObject& buy = dialog(w, "BuyPanel", p, {900, 520}, "Buy this gun?");
    gb.buyPanel = buy.parent();
    label(w, "GunCostCaption", buy, at({0.5f, 0.5f}, {-110, 30}, {300, 80}), "Price", 48,
          TextAnchor::MiddleRight);
    gb.gunCostText = label(w, "GunCostText", buy, at({0.5f, 0.5f}, {120, 30}, {300, 80}), "0", 56,
                           TextAnchor::MiddleLeft);
    button(w, "BuyButton", buy, at({0.5f, 0}, {-200, 100}, {340, 120}), "Buy", kGo)
        .onClick.add(gb, &GunBuyer::BuyGun);
    hideOnClick(
        button(w, "CloseBuyButton", buy, at({0.5f, 0}, {200, 100}, {340, 120}), "Close", kBack),
        *buy.parent());

    GameObject& congrats = dialog(w, "CongratulationPanel", p, {900, 420}, "Congratulations!");
    gb.congratulationPanel = congrats.parent();
    label(w, "CongratulationText", congrats, at({0.5f, 0.5f}, {0, 20}, {800, 80}),
          "The gun is yours. Tap its slot to take it.", 38);
    hideOnClick(button(w, "CloseCongratulationButton", congrats, at({0.5f, 0}, {0, 90}, {340, 120}),
                       "OK", kGo),
                *congrats.parent());

    GameObject& poor = dialog(w, "NotEnoughMoneyPanel", p, {900, 420}, "Not enough coins");
    gb.notEnoughMoneyPanel = poor.parent();
    label(w, "NotEnoughMoneyText", poor, at({0.5f, 0.5f}, {0, 20}, {800, 80}),
          "Win levels to earn more.", 38);
    hideOnClick(
        button(w, "CloseNotEnoughButton", poor, at({0.5f, 0}, {0, 90}, {340, 120}), "OK", kBack),
        *poor.parent());
}

}  // namespace horde::scenes::menu
