// The pause panel's operations.
#include "player/PauseMenu.h"

#include "menus/AudioController.h"
#include "platform/core/World.h"

namespace horde {

namespace {
// Pauses the level by holding the time scale at 0 while the pause panel or the quit question
// shows. Pause does nothing once an end panel is up, and update ends a pause when one appears.
// Each way out goes through holdTime, which gives the saved scale back.
bool shows(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void PauseMenu::start() {
    musicVolumeSlider->setValueWithoutNotify(AudioController::musicVolume);
    soundVolumeSlider->setValueWithoutNotify(AudioController::soundVolume);
}

bool PauseMenu::endDisplayShows() const {
    const SceneController& sc = *sceneController;
    return shows(sc.diePanel) || shows(sc.winPanel) || shows(sc.winPanelPanel) ||
           shows(sc.NotificationPanel);
}

// Acts only on a change of state: a repeated hold cannot save the 0 it set itself, and a release
// without a hold leaves time alone. Pausing at scale 0.5 saves 0.5, and the release restores it.
void PauseMenu::holdTime(bool hold) {
    Time& t = world().time();
    if (hold && !paused_) {
        savedScale_ = t.timeScale();
        t.setTimeScale(0);
    } else if (!hold && paused_) {
        // Another pause (the window's, on focus loss) may hold time too: it gives its own back.
        if (t.timeScale() == 0) t.setTimeScale(savedScale_);
    }
    paused_ = hold;
}

void PauseMenu::Pause() {
    if (paused_ || endDisplayShows()) return;
    holdTime(true);
    quitConfirmPanel->setActive(false);
    pausePanel->setActive(true);
}

void PauseMenu::Resume() {
    holdTime(false);
    pausePanel->setActive(false);
    quitConfirmPanel->setActive(false);
}

void PauseMenu::RestartLevel() {
    Resume();
    sceneController->RestartFakeButton();
}

void PauseMenu::AskQuit() {
    if (!paused_) return;
    pausePanel->setActive(false);
    quitConfirmPanel->setActive(true);
}

void PauseMenu::CancelQuit() {
    if (!paused_) return;
    quitConfirmPanel->setActive(false);
    pausePanel->setActive(true);
}

void PauseMenu::QuitLevel() {
    // Resume comes first, while the pause still holds the scale to give back.
    Resume();
    sceneController->HomeLoseFakeButtonHere();
}

void PauseMenu::SetVolumes() {
    AudioController::setVolumes(world(), musicVolumeSlider->value(), soundVolumeSlider->value());
}

void PauseMenu::update() {
    if (paused_ && endDisplayShows()) Resume();
}

// The scale belongs to the world's clock, so it would stay 0 after this component stops.
void PauseMenu::onDisable() { holdTime(false); }

}  // namespace horde
