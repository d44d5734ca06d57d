// The menu music choice by the saved country flag.
#include "online/CheckCountryAction.h"

#include <algorithm>

#include "base/SavedKeys.h"
#include "menus/AudioController.h"
#include "platform/core/World.h"

namespace horde {

bool CheckCountryAction::IsMarchCountry(std::string_view country) {
    return std::find(marchCountries.begin(), marchCountries.end(), country) != marchCountries.end();
}

void CheckCountryAction::start() {
    marchSongint = keys::read(world().store(), keys::March);
    Check();
}

void CheckCountryAction::Check() {
    marchSongint = keys::read(world().store(), keys::March);
    mainAudioSource->clip = marchSongint == 1 ? marchMusic : simpleMusic;
    // With the music switched off the clip waits: the switch plays it when turned on.
    if (!AudioController::musicHeldOff(world(), *mainAudioSource)) mainAudioSource->play();
}

}  // namespace horde
