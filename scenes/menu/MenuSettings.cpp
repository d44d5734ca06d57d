// The main menu's settings (music, sound, sensitivity), rating prompt, notification panel and
// welcome panel.
#include "menus/AudioController.h"
#include "menus/RateScript.h"
#include "menus/Welcome.h"
#include "online/ClickerLink.h"
#include "online/OnlineNotifications.h"
#include "platform/store/SaveTransfer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "player/SensitivityMainMenu.h"
#include "scenes/menu/MenuParts.h"
#include "scenes/menu/MenuTuning.h"
#include "scenes/rig/LayoutEditor.h"

namespace horde::scenes::menu {

using namespace level;

namespace {
// The browser's save file: the export and import buttons and the line saying how it went.
class SaveFileButtons : public Component {
public:
    Ref<Text> said{"said"};
    void Export() { world().service<SaveTransfer>().exportSave(); }
    void Import() { world().service<SaveTransfer>().importSave(); }

protected:
    void update() override {
        const SaveTransfer& t = world().service<SaveTransfer>();
        if (t.said() == seen_ || !said) return;
        seen_ = t.said();
        said->text = t.message();
    }

private:
    uint64_t seen_ = 0;
};

void saveFileRow(World& w, GameObject& p) {
    auto& row = widget(w, "SaveFile", p, at({0.5f, 0.5f}, {0, -410}, {1100, 220}))
                    .addComponent<SaveFileButtons>();
    GameObject& box = row.gameObject();
    Button& out =
        button(w, "ExportSaveButton", box, at({0.5f, 1}, {-270, -60}, {500, 110}), "Export save");
    out.onClick.add(row, &SaveFileButtons::Export);
    Button& in =
        button(w, "ImportSaveButton", box, at({0.5f, 1}, {270, -60}, {500, 110}), "Import save");
    in.onClick.add(row, &SaveFileButtons::Import);
    row.said = label(w, "SaveFileText", box, at({0.5f, 0}, {0, 50}, {1100, 80}), "", 34);
}
}  // namespace

void buildSettings(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "SettingsPanel", *m.canvas, "Settings");
    m.settingsPanel = p;
    // The on and off look of each switch sit in one place; the controller shows one of them.
    AudioController& ac = *w.find("AudioSettings")->getComponent<AudioController>();
    auto toggle = [&](const char* name, const char* caption, float y, Color c,
                      void (AudioController::*op)()) {
        Button& b = button(w, name, p, at({0.5f, 0.5f}, {150, y}, {420, 130}), caption, c);
        b.onClick.add(ac, op);
        return Ref<GameObject>(b.gameObject());
    };
    label(w, "MusicCaption", p, at({0.5f, 0.5f}, {-250, 220}, {340, 100}), "Music", 52,
          TextAnchor::MiddleRight);
    ac.musicButtonOn = toggle("MusicOnButton", "On", 220, kGo, &AudioController::MusicButton);
    ac.musicButtonOff = toggle("MusicOffButton", "Off", 220, kBack, &AudioController::MusicButton);
    label(w, "SoundCaption", p, at({0.5f, 0.5f}, {-250, 60}, {340, 100}), "Sound", 52,
          TextAnchor::MiddleRight);
    ac.audioButtonOn = toggle("SoundOnButton", "On", 60, kGo, &AudioController::AudioButton);
    ac.audioButtonOff = toggle("SoundOffButton", "Off", 60, kBack, &AudioController::AudioButton);

    // The look sensitivity the levels start with; the same range as the in-level slider.
    label(w, "SensitivityCaption", p, at({0.5f, 0.5f}, {-250, -110}, {340, 100}), "Sensitivity", 52,
          TextAnchor::MiddleRight);
    GameObject& s =
        widget(w, "MenuSensitivitySlider", p, at({0.5f, 0.5f}, {260, -110}, {600, 100}));
    s.addComponent<Image>().color = {1, 1, 1, 0};  // catches the finger; the slider draws itself
    auto& slider = s.addComponent<Slider>(
        Slider::Settings{tuning::kSensitivityMin, tuning::kSensitivityMax, false, 2});
    auto& sens = s.addComponent<SensitivityMainMenu>();
    sens.slider = slider;
    slider.onValueChanged.add(sens, &SensitivityMainMenu::SetSensitivity);

    // The touch layout editor, over the whole menu.
    LayoutEditor& editor = buildLayoutEditor(w);
    button(w, "ControlsLayoutButton", p, at({0.5f, 0.5f}, {0, -240}, {600, 110}), "Controls layout")
        .onClick.add(editor, &LayoutEditor::Open);

    // Where the browser may clear its storage, the save can be kept as a file too.
    if (SaveTransfer::offered()) saveFileRow(w, p);

    hideOnClick(backButton(w, "SettingsBackButton", p), p);
}

void buildRatePanel(World& w, MenuRefs& m) {
    GameObject& box = dialog(w, "RatePanel", *m.canvas, {1000, 560}, "Enjoying Horde?");
    GameObject& p = *box.parent();
    m.ratePanel = p;
    auto& rate = p.addComponent<RateScript>();
    label(w, "RateText", box, at({0.5f, 0.5f}, {0, 40}, {900, 80}), "Rate the game in the store.",
          40);
    // Rating opens the store page (when its address is set) and records that the player rated.
    Button& now =
        button(w, "RateNowButton", box, at({0.5f, 0}, {-220, 100}, {380, 120}), "Rate Now", kGo);
    now.onClick.add(rate, &RateScript::SetRate);
    now.onClick.add(*m.links, &Social::RateUs);
    hideOnClick(
        button(w, "CloseRateButton", box, at({0.5f, 0}, {220, 100}, {380, 120}), "Later", kBack),
        p);
    GameObject& thanks = panel(w, "RatePanelThanks", box, RectTransform::stretch(), kDialog);
    label(w, "RateThanksText", thanks, at({0.5f, 0.5f}, {0, 60}, {900, 100}),
          "Thank you for rating!", 52);
    hideOnClick(
        button(w, "CloseRateThanksButton", thanks, at({0.5f, 0}, {0, 100}, {380, 120}), "OK", kGo),
        p);
    thanks.setActive(false);
    rate.ratePanelThanks = thanks;
}

void buildNotification(World& w, MenuRefs& m) {
    GameObject& p = screenPanel(w, "NotificationPanel", *m.canvas, "");
    m.notificationPanel = p;
    Ref<Text> title = label(w, "NotificationTitle", p, at({0.5f, 1}, {0, -220}, {1400, 100}), "",
                            style::kHeading);
    // A tap on the picture follows the notification's link (when the feed allows it).
    GameObject& pic = widget(w, "NotificationImage", p, at({0.5f, 0.5f}, {0, -80}, {1100, 560}));
    auto& raw = pic.addComponent<RawImage>();
    auto& link = pic.addComponent<ClickerLink>();
    pic.addComponent<Button>().onClick.add(link, &ClickerLink::ClickButton);
    hideOnClick(
        button(w, "CloseNotificationButton", p, at({1, 1}, {-110, -90}, {140, 140}), "X", kBack),
        p);
    GameObject& feed = w.createObject("NotificationFeed");
    auto& on = feed.addComponent<OnlineNotifications>();
    on.uiNameText = title;
    on.uiRawImage = raw;
}

void buildWelcome(World& w, MenuRefs& m) {
    GameObject& box = dialog(w, "WelcomePanel", *m.canvas, {1500, 700}, "Welcome to Horde");
    GameObject& p = *box.parent();
    // How a level is won, then how to move and look, then how to fire: one line each.
    label(w, "WelcomeText", box, at({0.5f, 0.5f}, {0, 30}, {1400, 3 * 64}),
          std::string(kWelcomeLines[0]) + "\n" + kWelcomeLines[1] + "\n" + kWelcomeLines[2],
          style::kBody);
    auto& welcome = p.addComponent<Welcome>();
    welcome.welcomePanel = p;
    button(w, "WelcomeContinueButton", box, at({0.5f, 0}, {0, 110}, {460, 130}), "Continue", kGo)
        .onClick.add(welcome, &Welcome::Continue);
    // Shown from the start; Welcome hides it at once once it has been dismissed before.
    p.setActive(true);
}

}  // namespace horde::scenes::menu
