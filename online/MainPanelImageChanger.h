// The main menu's national-day theme: background picture and song chosen by a saved flag.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/picture/Picture.h"

namespace horde {

// Reads the saved "PakistanDay" (absent reads 0) before its first frame and on each check():
// 1 shows pakistanDayImage on MainPanel's Image and gives mainAudio the PakistanDaySong; any
// other value shows defaultImage with tumHiSeMujahido. Then mainAudio plays (from the start).
// Nothing in the game writes "PakistanDay"; `horde prefs set PakistanDay 1` switches it on.
// The scene sets every field but PakDay; a MainPanel without an Image, or a missing mainAudio,
// ends the call at that step (the picture is set before the song).
class MainPanelImageChanger : public Component {
public:
    Ref<GameObject> MainPanel{"MainPanel"};  // the background panel; carries an Image
    PictureRef defaultImage;
    PictureRef pakistanDayImage;
    Ref<AudioSource> mainAudio{"mainAudio"};  // the menu song's player
    AudioClipRef tumHiSeMujahido;             // normal menu song
    AudioClipRef PakistanDaySong;             // national-day song
    int32_t PakDay = 0;                       // the saved flag as last read

    // Applies the theme again from the saved flag.
    void check();

protected:
    void start() override;
};

}  // namespace horde
