// The pause panel: resume, restart, leave (confirmed), the look sensitivity, the volumes and
// the window's display options, in two columns.
#include "scenes/level/PauseDisplay.h"

#include "platform/ui/Slider.h"
#include "scenes/level/LevelUi.h"
#include "scenes/level/UiStyle.h"
#include "scenes/rig/LayoutEditor.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

using namespace level;

namespace {

// The shared panel style: a dimming over the level, opaque boxes and buttons.
constexpr Color kBackdrop = style::kDimming;
constexpr Color kPausePanel = style::kDialog;
constexpr Color kGo = style::kGo;
constexpr Color kLeave = style::kBack;

// A caption on the left of the column and its slider on the right, centred on `y`.
Slider& sliderRow(World& w, GameObject& p, const char* caption, const std::string& name, float y,
                  Slider::Settings range) {
    label(w, name.substr(0, name.size() - 6) + "Caption", p, at({0.5f, 0.5f}, {-520, y}, {260, 60}),
          caption, 38, TextAnchor::MiddleLeft);
    GameObject& s = widget(w, name, p, at({0.5f, 0.5f}, {-220, y}, {320, 100}));
    return s.addComponent<Slider>(range);
}

}  // namespace

PauseDisplay buildPauseDisplay(World& w, const LevelHud& hud, PlayerRig& rig, SceneController& sc) {
    PauseDisplay out;
    GameObject& canvas = *hud.canvas;

    // Above every other display of the level canvas, over a dimming of the whole screen that
    // takes every tap around it: nothing below (the touch controls) answers while it shows.
    GameObject& back = panel(w, "PausePanel", canvas, RectTransform::stretch(), kBackdrop);
    GameObject& p = panel(w, "PauseBox", back, at({0.5f, 0.5f}, {0, 0}, {1500, 900}), kPausePanel);
    Text& title = label(w, "PauseTitle", p, at({0.5f, 1}, {0, -70}, {800, 100}), "Paused", 72);
    title.bold = true;
    // The left column: what to do, then how the game feels and sounds.
    auto& resume =
        button(w, "ResumeButton", p, at({0.5f, 0.5f}, {-370, 230}, {560, 100}), "Resume", kGo);
    auto& restart = button(w, "RestartLevelButton", p, at({0.5f, 0.5f}, {-370, 115}, {560, 100}),
                           "Restart level");
    auto& quit =
        button(w, "QuitLevelButton", p, at({0.5f, 0.5f}, {-370, 0}, {560, 100}), "Quit to menu");
    Slider& sensitivity = sliderRow(w, p, "Look speed", "SensitivitySlider", -130,
                                    {tuning::kSensitivityMin, tuning::kSensitivityMax, false, 2});
    Slider& music = sliderRow(w, p, "Music", "MusicVolumeSlider", -240, {0, 1, false, 1});
    Slider& sound = sliderRow(w, p, "Sound", "SoundVolumeSlider", -350, {0, 1, false, 1});
    // The right column: the window's display options, listed there by the frontend.
    label(w, "DisplayCaption", p, at({0.5f, 0.5f}, {370, 230}, {600, 70}), "Display", 44);
    widget(w, "DisplayOptions", p, at({0.5f, 0.5f}, {370, -70}, {620, 500}));
    // The touch layout editor, over the pause box while it shows.
    LayoutEditor& editor = buildLayoutEditor(w);
    editor.hideWhileOpen = p;
    button(w, "ControlsLayoutButton", p, at({0.5f, 0.5f}, {370, -385}, {560, 100}),
           "Controls layout")
        .onClick.add(editor, &LayoutEditor::Open);
    back.setActive(false);
    out.panel = back;

    // Leaving asks first, in the pause panel's place.
    GameObject& confirmBack =
        panel(w, "QuitConfirmPanel", canvas, RectTransform::stretch(), kBackdrop);
    GameObject& confirm =
        panel(w, "QuitConfirmBox", confirmBack, at({0.5f, 0.5f}, {0, 0}, {1100, 460}), kPausePanel);
    Text& ask = label(w, "QuitConfirmText", confirm, at({0.5f, 1}, {0, -90}, {1000, 90}),
                      "Leave this level?", 60);
    ask.bold = true;
    label(w, "QuitConfirmNote", confirm, at({0.5f, 1}, {0, -180}, {1000, 70}),
          "Nothing is paid for it, as after a death.", 38);
    auto& yes = button(w, "QuitConfirmButton", confirm, at({0.5f, 0}, {-240, 110}, {420, 120}),
                       "Quit level", kLeave);
    auto& no = button(w, "QuitCancelButton", confirm, at({0.5f, 0}, {240, 110}, {420, 120}),
                      "Keep playing", kGo);
    confirmBack.setActive(false);
    out.confirmPanel = confirmBack;

    GameObject& holder = w.createObject("PauseMenu");
    auto& menu = holder.addComponent<PauseMenu>();
    menu.pausePanel = back;
    menu.quitConfirmPanel = confirmBack;
    menu.sceneController = sc;
    menu.musicVolumeSlider = music;
    menu.soundVolumeSlider = sound;
    out.menu = menu;

    rig.pauseButton->onClick.add(menu, &PauseMenu::Pause);
    resume.onClick.add(menu, &PauseMenu::Resume);
    restart.onClick.add(menu, &PauseMenu::RestartLevel);
    quit.onClick.add(menu, &PauseMenu::AskQuit);
    yes.onClick.add(menu, &PauseMenu::QuitLevel);
    no.onClick.add(menu, &PauseMenu::CancelQuit);
    music.onValueChanged.add(menu, &PauseMenu::SetVolumes);
    sound.onValueChanged.add(menu, &PauseMenu::SetVolumes);

    MobileInputs& controls = *rig.controls;
    controls.slider = sensitivity;
    sensitivity.onValueChanged.add(controls, &MobileInputs::SetSensitivity);
    return out;
}

}  // namespace horde::scenes
