// The "MainMenu" scene: the kept objects, wallet, music and theme, the main screen with the
// statistics, and the panels in drawing order.
#include "scenes/menu/MainMenu.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/DataHandler.h"
#include "base/DontDestroy.h"
#include "base/SavedKeys.h"
#include "menus/AudioController.h"
#include "menus/MoneySystem.h"
#include "menus/Statistics.h"
#include "online/CheckCountryAction.h"
#include "online/Locating.h"
#include "online/MainPanelImageChanger.h"
#include "online/ShowNotification.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Canvas.h"
#include "scenes/SoundClips.h"
#include "scenes/menu/MenuBackdrop.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuTuning.h"

namespace horde::scenes {

using namespace level;

namespace menu {

GameObject& screenPanel(World& w, const std::string& name, GameObject& canvas,
                        const std::string& title) {
    GameObject& p = panel(w, name, canvas, RectTransform::stretch(), kScreen);
    // Left-aligned beside the Back button, so that it stays clear of the wallet at the right.
    label(w, name + "Title", p, at({0, 1}, {310 + 450, -70}, {900, 100}), title, style::kTitle,
          TextAnchor::MiddleLeft);
    p.setActive(false);
    return p;
}

GameObject& dialog(World& w, const std::string& name, GameObject& parent, Vec2 size,
                   const std::string& title) {
    // A dimming behind the dialog takes the pointers, so nothing below can be pressed.
    GameObject& p = panel(w, name, parent, RectTransform::stretch(), style::kDimming);
    GameObject& box = card(w, name + "Box", p, at({0.5f, 0.5f}, {0, 0}, size), kDialog);
    label(w, name + "Title", box, at({0.5f, 1}, {0, -60}, {size.x - 2 * style::kMargin, 80}), title,
          style::kHeading);
    p.setActive(false);
    return box;
}

Button& backButton(World& w, const std::string& name, GameObject& p) {
    return button(w, name, p, at({0, 1}, {150, -70}, {240, 100}), "Back", kBack);
}

}  // namespace menu

namespace {

using namespace menu;

// The normal background: a shade over the live backdrop, light at the top where the title
// stands and darker towards the bottom, so that the buttons and the career card read on it.
PictureRef backdropShade() {
    constexpr int kH = 64;
    Picture p = Picture::solid(4, kH, 4, 6, 8, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 4; ++x)
            p.rgba[(size_t(y) * 4 + x) * 4 + 3] = uint8_t(40 + y * 130 / kH);
    return std::make_shared<const Picture>(std::move(p));
}

// The national flag, the national-day background: a white band at the hoist (a quarter of the
// width) and the dark green field with a white crescent and five-pointed star, 3:2, stretched
// over the screen behind the menu. Painted (about 40,000 pixel tests) when first shown.
constexpr int kFlagWidth = 240, kFlagHeight = 160;
Picture paintNationalDay() {
    constexpr int kW = kFlagWidth, kH = kFlagHeight;
    Picture p = Picture::solid(kW, kH, 1, 65, 28);
    // Picture rows run from the top down: "up" is a smaller y.
    // The crescent sits a little towards the hoist, so that it and the star show between the
    // career panel and the menu's buttons.
    const float cx = kW * 0.55f, cy = kH * 0.5f, r = kH * 0.26f;
    const Vec2 inner{cx + 0.22f * r, cy - 0.16f * r};
    const Vec2 star{cx + 0.34f * r, cy - 0.28f * r};
    std::vector<Vec2> points;  // the star's outline: outer and inner corners in turn
    for (int i = 0; i < 10; ++i) {
        const float a = -0.6f + i * 3.14159265f / 5;  // the first point towards the upper fly
        const float len = (i % 2 == 0 ? 0.26f : 0.1f) * r;
        points.push_back({star.x + len * std::cos(a), star.y + len * std::sin(a)});
    }
    auto inStar = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            if ((points[i].y > y) != (points[j].y > y) &&
                x < points[i].x + (y - points[i].y) * (points[j].x - points[i].x) /
                                      (points[j].y - points[i].y))
                in = !in;
        return in;
    };
    auto sq = [](float v) { return v * v; };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const bool crescent = sq(fx - cx) + sq(fy - cy) <= sq(r) &&
                                  sq(fx - inner.x) + sq(fy - inner.y) > sq(0.82f * r);
            if (x < kW / 4 || crescent || inStar(fx, fy)) {
                uint8_t* px = &p.rgba[(size_t(y) * kW + x) * 4];
                px[0] = px[1] = px[2] = 255;
            }
        }
    return p;
}

PictureRef nationalDayPicture() {
    return std::make_shared<const Picture>(Picture::deferredPaint(
        kFlagWidth, kFlagHeight, [] { return std::move(paintNationalDay().rgba); }));
}

// The carrier of the cross-scene record, kept across loads. It is not named "DataHandler": its
// own lookup by that name would find itself and remove it. Made once per run: a later menu
// load finds the kept one.
void dataHandlerCarrier(World& w) {
    if (w.find("DataHandlerCarrier")) return;
    w.createObject("DataHandlerCarrier").addComponent<DataHandler>();
}

// The one canvas tagged "Canvas2" that lives for the whole run: it draws nothing of its own
// (a place for anything that must outlive a scene); later copies remove themselves.
void keptCanvas(World& w) {
    GameObject& c = w.createObject("KeptCanvas");
    c.tag = "Canvas2";
    c.addComponent<Canvas>().sortingOrder = 100;
    c.addComponent<DontDestroy>();
}

// Raises the three maps' saved progress from the level reached, when the menu loads: before
// any level panel's selector runs, so the raised progress shows on the buttons.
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

// Caption on the left, figure on the right: one row of the statistics panel.
Ref<Text> statRow(World& w, GameObject& p, const char* caption, const char* name, float y) {
    label(w, std::string(name) + "Caption", p, at({0.5f, 1}, {-110, y}, {300, 70}), caption,
          style::kBody, TextAnchor::MiddleLeft);
    return label(w, name, p, at({0.5f, 1}, {150, y}, {220, 70}), "0", style::kBody,
                 TextAnchor::MiddleRight);
}

// The statistics panel, shown on the main screen from the start, so that the career totals are
// loaded from the save before any level is played.
void statisticsPanel(World& w, GameObject& screen) {
    GameObject& p =
        card(w, "StatisticsPanel", screen, at({0, 0.5f}, {340, 60}, {580, 520}), kDialog);
    label(w, "StatisticsTitle", p, at({0.5f, 1}, {0, -55}, {540, 80}), "Career", style::kHeading);
    auto& st = p.addComponent<Statistics>();
    st.level = kStartingRank;
    st.levelText = statRow(w, p, "Rank", "LevelText", -150);
    st.totalScoreText = statRow(w, p, "Score", "TotalScoreText", -250);
    st.totalDamageText = statRow(w, p, "Damage", "TotalDamageText", -340);
    st.totalKillsText = statRow(w, p, "Kills", "TotalKillsText", -430);
}

// The five outbound links along the bottom left, clear of the menu's column at the right; a
// link without an address is hidden.
void linksBar(World& w, GameObject& screen, MenuRefs& m) {
    constexpr float kWidth = 230, kStep = kWidth + 16;
    GameObject& bar =
        widget(w, "LinksBar", screen, at({0, 0}, {40 + 2.5f * kStep, 80}, {5 * kStep, 110}));
    auto& social = bar.addComponent<Social>();
    m.links = social;
    struct L {
        const char* name;
        const char* caption;
        Social::Link link;
        void (Social::*open)();
    };
    const L all[] = {
        {"RateUsButton", "Rate Us", Social::Link::RateUs, &Social::RateUs},
        {"YoutubeButton", "YouTube", Social::Link::Youtube, &Social::Youtube},
        {"PrivacyPolicyButton", "Privacy", Social::Link::PrivacyPolicy, &Social::PrivacyPolicy},
        {"MoreGamesButton", "More Games", Social::Link::MoreGames, &Social::MoreGames},
        {"FacebookButton", "Facebook", Social::Link::Facebook, &Social::Facebook}};
    float x = -2 * kStep;
    for (const L& l : all) {
        Button& b = button(w, l.name, bar, at({0.5f, 0.5f}, {x, 0}, {kWidth, 100}), l.caption);
        b.gameObject().findChild(std::string(l.name) + "Text")->getComponent<Text>()->fontSize =
            style::kSmall;
        b.onClick.add(social, l.open);
        if (!Social::hasAddress(w, l.link)) b.gameObject().setActive(false);
        x += kStep;
    }
}

// The main screen: title, statistics, the way into the gun shop, settings, rating,
// notification, quit, and the links. News is there only when the feed has an address (else
// its button is hidden and the column closes up).
void mainScreen(World& w, MenuRefs& m) {
    GameObject& s = widget(w, "MainScreen", *m.canvas, RectTransform::stretch());
    m.mainScreen = s;
    label(w, "GameTitle", s, at({0.5f, 1}, {0, -90}, {700, 140}), "HORDE", 110).bold = true;
    statisticsPanel(w, s);
    const bool news = !w.settings().text("online.feed").empty();
    struct Entry {
        const char* name;
        const char* caption;
        Color color;
        bool shown;
    };
    const Entry column[] = {{"PlayButton", "Play", kGo, true},
                            {"SettingsButton", "Settings", kCard, true},
                            {"NotificationButton", "News", kCard, news},
                            {"RateButton", "Rate", kCard, true},
                            {"QuitButton", "Quit", kBack, true}};
    // The shown buttons stand centred on the same line as the career card.
    constexpr float kHeight = 120, kStep = kHeight + style::kGap, kMiddle = 20;
    int shown = 0;
    for (const Entry& e : column) shown += e.shown;
    float y = kMiddle + (shown - 1) * kStep * 0.5f;
    for (const Entry& e : column) {
        Button& b =
            button(w, e.name, s, at({1, 0.5f}, {-340, y}, {520, kHeight}), e.caption, e.color);
        if (b.gameObject().name == "NotificationButton") m.news = b;
        if (!e.shown) {
            b.gameObject().setActive(false);
            continue;
        }
        y -= kStep;
    }
    linksBar(w, s, m);
}

void wire(World& w, MenuRefs& m) {
    auto btn = [&](const char* name) -> Button& { return *w.find(name)->getComponent<Button>(); };
    Button& play = btn("PlayButton");
    showOnClick(play, *m.weaponPanel);
    hideOnClick(play, *m.mainScreen);
    showOnClick(btn("SettingsButton"), *m.settingsPanel);
    showOnClick(btn("RateButton"), *m.ratePanel);
    btn("QuitButton").onClick.add(*m.navigation, &LoadOnClick::Quit);
    GameObject& note = m.news->gameObject();
    auto& show = note.addComponent<ShowNotification>();
    show.notificationPanel = m.notificationPanel;
    note.getComponent<Button>()->onClick.add(show, &ShowNotification::ShowNotificationNow);
}

// The menu song and its choosers, on one source: the theme changer plays its song first, then
// the country choice sets the clip that plays (the march for a listed country), then the music
// switch stops it if the player turned the music off. On the national day the normal song the
// country choice falls back to is the national-day song.
void music(World& w, GameObject& background) {
    AudioClipRef normal = sounds::menuSong();
    AudioClipRef march = sounds::menuMarch();
    AudioClipRef nationalDay = sounds::nationalDaySong();

    GameObject& src = w.createObject("MenuMusic");
    auto& source = src.addComponent<AudioSource>();
    source.loop = true;

    GameObject& theme = w.createObject("ThemeChanger");
    auto& ch = theme.addComponent<MainPanelImageChanger>();
    ch.MainPanel = background;
    ch.defaultImage = backdropShade();
    ch.pakistanDayImage = nationalDayPicture();
    ch.mainAudio = source;
    ch.tumHiSeMujahido = normal;
    ch.PakistanDaySong = nationalDay;

    GameObject& choice = w.createObject("MusicChoice");
    auto& cc = choice.addComponent<CheckCountryAction>();
    cc.mainAudioSource = source;
    cc.marchMusic = march;
    cc.simpleMusic = keys::read(w.store(), keys::PakistanDay) == 1 ? nationalDay : normal;

    w.createObject("CountryLookup").addComponent<Locating>().checkCountryAction = cc;

    // The switches are on the settings panel; the controller lives outside it so that its
    // start runs with the menu, not at the panel's first showing.
    w.createObject("AudioSettings").addComponent<AudioController>().missionMusic = source;
}

}  // namespace

void buildMainMenu(World& w) {
    MenuRefs m;
    dataHandlerCarrier(w);
    keptCanvas(w);

    GameObject& progress = w.createObject("LevelProgress");
    auto& unlock = progress.addComponent<LevelToUnlock>();
    progress.addComponent<RaiseProgressAtLoad>().unlock = unlock;
    m.unlock = unlock;
    GameObject& nav = w.createObject("MenuNavigation");
    m.navigation = nav.addComponent<LoadOnClick>();
    GameObject& choice = w.createObject("LevelChoice");
    m.levelChoice = choice.addComponent<LevelNumber>();

    buildBackdrop(w);
    GameObject& cv = w.createObject("MenuCanvas");
    auto& canvas = cv.addComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    m.canvas = cv;
    GameObject& background =
        panel(w, "MainPanel", cv, RectTransform::stretch(), kBackground, false);
    music(w, background);

    GameObject& walletObj = w.createObject("MoneySystem");
    auto& wallet = walletObj.addComponent<MoneySystem>();
    wallet.saveInterval = kWalletSaveInterval;

    mainScreen(w, m);
    buildShop(w, m);
    buildLevelChoice(w, m);
    buildAttachments(w, m);
    buildSettings(w, m);
    buildRatePanel(w, m);

    // The wallet stays in sight above the panels (the shop needs it); it takes no pointers.
    GameObject& bar = card(w, "WalletBar", cv, at({1, 1}, {-240, -55}, {440, 90}), kDialog, false);
    label(w, "CoinsCaption", bar, at({0, 0.5f}, {110, 0}, {180, 80}), "Coins", style::kBody,
          TextAnchor::MiddleLeft);
    wallet.moneytext = label(w, "MoneyText", bar, at({1, 0.5f}, {-120, 0}, {200, 80}), "0",
                             style::kBody, TextAnchor::MiddleRight);

    buildNotification(w, m);
    buildWelcome(w, m);
    wire(w, m);
}

}  // namespace horde::scenes
