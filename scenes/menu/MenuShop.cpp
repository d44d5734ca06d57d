// The main menu's gun shop (twelve cards with name, picture, figures and state; the buy,
// congratulation and not-enough panels) and the attachment panel that leads on to the map
// choice.
#include <cstdio>
#include <string>

#include "menus/GunBuyer.h"
#include "menus/MoneySystem.h"
#include "menus/ShopSlot.h"
#include "scenes/menu/GunPictures.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuTuning.h"
#include "scenes/menu/ShopCatalog.h"
#include "weapons/Attachments.h"
#include "weapons/WeaponController.h"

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

// The shop's sizes in canvas units. The narrowest canvas the shop meets is 1662 units wide
// (1024 x 768) and the lowest 966 high (1280 x 576, 2400 x 1080): six cards of 262 with gaps
// of 8 and two rows of 390 fit both below the title.
constexpr Vec2 kCardSize{262, 390};
constexpr float kCardGap = 8;
constexpr Color kEquippedCard{0.14f, 0.34f, 0.2f, 0.97f};
constexpr Color kPriceColor{1, 0.86f, 0.35f, 1};  // coins
constexpr Color kOwnedColor{0.55f, 0.95f, 0.55f, 1};
constexpr Color kShortColor{1, 0.45f, 0.38f, 1};
constexpr Color kBarBack{0.08f, 0.09f, 0.1f, 1};
constexpr Color kBarFill{0.95f, 0.7f, 0.2f, 1};
constexpr Color kFigureText{0.8f, 0.82f, 0.85f, 1};

// A number as the game writes a float: whole numbers without decimals.
std::string figure(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The labels the buy, congratulation and not-enough panels fill in for the slot tapped.
struct DialogTexts {
    Ref<Text> buyName, congratulation, shortBy;
    Ref<Image> buyPicture;
};

// One figure row: caption, a bar filled to value / full (at most the whole bar), the value.
void figureRow(World& w, GameObject& card, const std::string& key, int gun, float y,
               const char* caption, float value, float full, const std::string& shown) {
    const std::string n = std::to_string(gun);
    Text& c = label(w, "Gun" + key + "Caption" + n, card, at({0, 1}, {60, y}, {96, 26}), caption,
                    18, TextAnchor::MiddleLeft);
    c.color = kFigureText;
    GameObject& back =
        panel(w, "Gun" + key + "Bar" + n, card, at({0, 1}, {150, y}, {76, 10}), kBarBack, false);
    GameObject& fill =
        panel(w, "Gun" + key + "Fill" + n, back, RectTransform::stretch(), kBarFill, false);
    Image& f = *fill.getComponent<Image>();
    f.type = Image::Type::Filled;
    f.fillMethod = Image::FillMethod::Horizontal;
    f.setFillAmount(value / full);
    label(w, "Gun" + key + n, card, at({0, 1}, {221, y}, {58, 26}), shown, 18,
          TextAnchor::MiddleRight)
        .color = kFigureText;
}

// One card: the gun's display name, its picture, its figures and sights, and at the bottom its
// state (ShopSlot: equipped, owned, price and what is missing). Guns 2 to 12 carry the
// not-owned overlay, a band behind the price that passes a press on to the card.
void gunSlot(World& w, GameObject& grid, GunBuyer& gb, int gun, Vec2 at_, const DialogTexts& d) {
    const tuning::GunTuning& t = *tuning::gunTuning(gun);
    const std::string n = std::to_string(gun);
    GameObject& card = panel(w, "GunSlot" + n, grid, at({0.5f, 0.5f}, at_, kCardSize), kCard);
    Button& b = card.addComponent<Button>();
    label(w, "GunName" + n, card, at({0.5f, 1}, {0, -26}, {246, 40}), gunDisplayName(gun), 28)
        .bold = true;
    GameObject& pic = widget(w, "GunPicture" + n, card, at({0.5f, 1}, {0, -92}, {240, 90}));
    Image& picture = pic.addComponent<Image>();
    picture.sprite = gunPicture(gun);
    picture.raycastTarget = false;

    const float reload = static_cast<float>(WeaponController::kReloadSeconds);
    figureRow(w, card, "Damage", gun, -154, "Damage", t.damage, kDamageBarFull, figure(t.damage));
    figureRow(w, card, "FireRate", gun, -184, "Fire rate", t.fireRate, kFireRateBarFull,
              figure(t.fireRate) + "/s");
    figureRow(w, card, "Magazine", gun, -214, "Magazine", float(t.maxAmmo), kMagazineBarFull,
              std::to_string(t.maxAmmo));
    figureRow(w, card, "Reload", gun, -244, "Reload", reload, kReloadBarFull,
              figure(reload) + " s");
    label(w, "GunSights" + n, card, at({0.5f, 1}, {0, -276}, {246, 26}), gunSightsLine(t), 18)
        .color = kFigureText;

    if (gun != 1) {
        GameObject& band =
            panel(w, "BuyFakeImage" + n, card, at({0.5f, 0}, {0, 48}, {250, 84}), kLock);
        overlayOf(gb, gun) = band;
    }
    ShopSlot& s = card.addComponent<ShopSlot>();
    s.gun = gun;
    s.price = gunPrice(gun);
    s.shop = gb;
    s.priceText = label(w, "GunPrice" + n, card, at({0.5f, 0}, {0, 64}, {240, 40}),
                        gun == 1 ? "Owned" : std::to_string(s.price), 30);
    s.priceText->bold = true;
    s.noteText = label(w, "GunNote" + n, card, at({0.5f, 0}, {0, 26}, {240, 28}), "", 18);
    s.card = card.getComponent<Image>();
    s.normalCard = kCard;
    s.equippedCard = kEquippedCard;
    s.priceColor = kPriceColor;
    s.ownedColor = kOwnedColor;
    s.shortColor = kShortColor;

    // The dialogs name the gun tapped; this runs before the shop's own handler opens one.
    b.onClick.add([d, gun, price = s.price, pictureOf = gunPicture(gun), r = Ref<GunBuyer>(gb)] {
        const std::string name = gunDisplayName(gun);
        d.buyName->text = name;
        d.buyPicture->sprite = pictureOf;
        d.congratulation->text = "The " + name + " is yours.";
        const long long missing = static_cast<long long>(price) - MoneySystem::GetMoney(r->world());
        d.shortBy->text = missing > 0 ? "You need " + std::to_string(missing) +
                                            " more coins. Win levels to earn them."
                                      : "Win levels to earn more.";
    });
    if (gun == 1) {
        b.onClick.add(gb, &GunBuyer::ButtonBuyFake1);
        return;
    }
    b.onClick.add(
        [r = Ref<GunBuyer>(gb), h = kSlotHandlers[gun], price = s.price] { ((*r).*h)(price); });
}

// A choice on the attachment panel: the attachment's picture above its caption, the mark along
// the bottom.
Button& attachmentButton(World& w, GameObject& p, const std::string& name, float x,
                         AttachmentPicture which, const char* caption) {
    GameObject& o = panel(w, name, p, at({0.5f, 0.5f}, {x, 40}, {340, 260}), kCard);
    Button& b = o.addComponent<Button>();
    GameObject& pic = widget(w, name + "Picture", o, at({0.5f, 0.5f}, {0, 40}, {240, 144}));
    Image& img = pic.addComponent<Image>();
    img.sprite = attachmentPicture(which);
    img.raycastTarget = false;
    label(w, name + "Text", o, at({0.5f, 0.5f}, {0, -75}, {320, 50}), caption, 36);
    return b;
}

}  // namespace

void buildAttachments(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "AttachmentPanel", *m.canvas, "Sight and suppressor");
    need(p.findChild("AttachmentPanelTitle")).getComponent<RectTransform>()->sizeDelta = {760, 100};
    m.attachmentPanel = p;
    m.shop->scopePanel = p;
    m.shop->levelPanel = m.levelPanel;
    // Which rifle is being fitted; its choice is kept for the next visit.
    Text& fitting = label(w, "AttachmentGunName", p, at({0.5f, 1}, {0, -160}, {1000, 60}), "", 36);
    fitting.color = kFigureText;
    for (int gun = 1; gun <= 12; ++gun) {
        GameObject& slot = need(m.weaponPanel->findChild("GunSlots/GunSlot" + std::to_string(gun)));
        slot.getComponent<Button>()->onClick.add([r = Ref<Text>(fitting), gun] {
            r->text = std::string("Fitting the ") + gunDisplayName(gun) + ": kept for next time";
        });
    }
    auto& at_ = p.addComponent<Attachments>();
    struct Choice {
        const char* button;
        const char* mark;
        const char* caption;
        AttachmentPicture picture;
        void (Attachments::*op)();
        Ref<GameObject> Attachments::*markRef;
        float x;
    };
    const Choice all[] = {
        {"IronSightButton", "IronSightSelected", "Iron Sight", AttachmentPicture::IronSight,
         &Attachments::IronSight, &Attachments::ironSightSelectedImage, -600},
        {"RedDotButton", "RedDotSelected", "Red Dot", AttachmentPicture::RedDot,
         &Attachments::RedDot, &Attachments::redDotSelectedImage, -200},
        {"ThreeXButton", "ThreeXSelected", "3x Scope", AttachmentPicture::ThreeX,
         &Attachments::ThreeX, &Attachments::threeXSelectedImage, 200},
        {"SuppressorButton", "SuppressorSelected", "Suppressor", AttachmentPicture::Suppressor,
         &Attachments::Supressor, &Attachments::suppressorSelectedImage, 600},
    };
    for (const Choice& c : all) {
        Button& b = attachmentButton(w, p, c.button, c.x, c.picture, c.caption);
        b.onClick.add(at_, c.op);
        GameObject& mark =
            panel(w, c.mark, b.gameObject(), at({0.5f, 0}, {0, 18}, {300, 20}), kMark, false);
        at_.*c.markRef = mark;
        // The pictures are of the rifle being fitted: its own file's pieces.
        Ref<Image> img =
            need(b.gameObject().findChild(std::string(c.button) + "Picture")).getComponent<Image>();
        for (int gun = 1; gun <= 12; ++gun)
            need(m.weaponPanel->findChild("GunSlots/GunSlot" + std::to_string(gun)))
                .getComponent<Button>()
                ->onClick.add(
                    [img, which = c.picture, gun] { img->sprite = attachmentPicture(which, gun); });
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
    // Clear of the back button and the wallet at every width from 4:3 on.
    need(p.findChild("WeaponPanelTitle")).getComponent<RectTransform>()->sizeDelta = {760, 100};
    m.weaponPanel = p;
    auto& gb = p.addComponent<GunBuyer>();
    gb.weaponPanel = p;
    m.shop = gb;
    // The cards are made last (below) but drawn here, under the dialogs.
    const float gridWidth = 6 * kCardSize.x + 5 * kCardGap;
    const float gridHeight = 2 * kCardSize.y + kCardGap;
    GameObject& grid =
        widget(w, "GunSlots", p, at({0.5f, 0.5f}, {0, -45}, {gridWidth, gridHeight}));
    Button& back = backButton(w, "WeaponBackButton", p);
    hideOnClick(back, p);
    back.onClick.add([r = m.mainScreen] { r->setActive(true); });

    DialogTexts d;
    // The buy panel: the gun's picture and name, its price and the confirm button; closing it
    // buys nothing.
    GameObject& buy = dialog(w, "BuyPanel", p, {900, 540}, "Buy this gun?");
    gb.buyPanel = buy.parent();
    GameObject& pic = widget(w, "BuyGunPicture", buy, at({0.5f, 0.5f}, {0, 100}, {320, 120}));
    d.buyPicture = pic.addComponent<Image>();
    d.buyPicture->sprite = gunPicture(2);  // the slot tapped puts its own in
    d.buyPicture->raycastTarget = false;
    d.buyName = label(w, "BuyGunName", buy, at({0.5f, 0.5f}, {0, 6}, {800, 56}), "", 44);
    d.buyName->bold = true;
    label(w, "GunCostCaption", buy, at({0.5f, 0.5f}, {-190, -62}, {360, 64}), "Price in coins", 40,
          TextAnchor::MiddleRight);
    gb.gunCostText = label(w, "GunCostText", buy, at({0.5f, 0.5f}, {170, -62}, {320, 64}), "0", 52,
                           TextAnchor::MiddleLeft);
    gb.gunCostText->color = kPriceColor;
    gb.gunCostText->bold = true;
    button(w, "BuyButton", buy, at({0.5f, 0}, {-200, 90}, {340, 120}), "Buy", kGo)
        .onClick.add(gb, &GunBuyer::BuyGun);
    hideOnClick(
        button(w, "CloseBuyButton", buy, at({0.5f, 0}, {200, 90}, {340, 120}), "Close", kBack),
        *buy.parent());

    // After a purchase the gun can be taken at once, or later from its card.
    GameObject& congrats = dialog(w, "CongratulationPanel", p, {900, 420}, "Congratulations!");
    gb.congratulationPanel = congrats.parent();
    d.congratulation = label(w, "CongratulationText", congrats,
                             at({0.5f, 0.5f}, {0, 30}, {800, 80}), "The gun is yours.", 40);
    button(w, "EquipBoughtButton", congrats, at({0.5f, 0}, {-200, 90}, {340, 120}), "Equip now",
           kGo)
        .onClick.add(gb, &GunBuyer::EquipBought);
    hideOnClick(button(w, "CloseCongratulationButton", congrats,
                       at({0.5f, 0}, {200, 90}, {340, 120}), "Later", kBack),
                *congrats.parent());

    GameObject& poor = dialog(w, "NotEnoughMoneyPanel", p, {900, 420}, "Not enough coins");
    gb.notEnoughMoneyPanel = poor.parent();
    d.shortBy = label(w, "NotEnoughMoneyText", poor, at({0.5f, 0.5f}, {0, 30}, {800, 100}),
                      "Win levels to earn more.", 36);
    hideOnClick(
        button(w, "CloseNotEnoughButton", poor, at({0.5f, 0}, {0, 90}, {340, 120}), "OK", kBack),
        *poor.parent());

    for (int gun = 1; gun <= 12; ++gun) {
        const int col = (gun - 1) % 6, row = (gun - 1) / 6;
        const Vec2 centre{(col - 2.5f) * (kCardSize.x + kCardGap),
                          (row == 0 ? 0.5f : -0.5f) * (kCardSize.y + kCardGap)};
        gunSlot(w, grid, gb, gun, centre, d);
    }
}

}  // namespace horde::scenes::menu
