// PauseMenu: the level's pause panel: game time held, resume, restart, leave (confirmed), and
// the look sensitivity and volumes on it.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

namespace horde {

// On the level's canvas. Pause shows `pausePanel` and holds game time (time scale 0, the scale
// before it kept for Resume); it does nothing while the panel or its confirmation already
// shows, or while an end-of-level display does (the win, death or notification panel of the
// level controller), so that no two panels draw over each other. Should one of those come up
// while paused, the pause ends. Leaving the level (QuitLevel, after AskQuit's confirmation)
// is the death display's home: the level number stays and nothing is paid. Restart and leave
// give the time scale back before the scene changes, and so does the panel's end with its
// scene.
class PauseMenu : public Component {
public:
    Ref<GameObject> pausePanel{"pausePanel"};
    Ref<GameObject> quitConfirmPanel{"quitConfirmPanel"};
    Ref<SceneController> sceneController{"sceneController"};
    Ref<Slider> musicVolumeSlider{"musicVolumeSlider"};
    Ref<Slider> soundVolumeSlider{"soundVolumeSlider"};

    void Pause();
    void Resume();
    void RestartLevel();
    void AskQuit();     // the confirmation in the pause panel's place
    void CancelQuit();  // back to the pause panel
    void QuitLevel();
    void SetVolumes();  // the sliders' change handler

    bool paused() const { return paused_; }

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    bool endDisplayShows() const;
    void holdTime(bool hold);
    bool paused_ = false;
    float savedScale_ = 1;
};

}  // namespace horde
