// The national-day theme switch of the main menu.
#include "online/MainPanelImageChanger.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace horde {

// Dresses the main menu from one saved flag; start() applies it once, and a later check() restarts
// the song even when the flag has not changed.
void MainPanelImageChanger::start() { check(); }

void MainPanelImageChanger::check() {
    PakDay = keys::read(world().store(), keys::PakistanDay);
    const bool national = PakDay == 1;
    need(MainPanel->getComponent<Image>()).sprite = national ? pakistanDayImage : defaultImage;
    mainAudio->clip = national ? PakistanDaySong : tumHiSeMujahido;
    mainAudio->play();
}

}  // namespace horde
