// The menu music choice by the saved country flag.
#include "online/CheckCountryAction.h"

#include <algorithm>

#include "levels/SavedKeys.h"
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
    mainAudioSource->play();
}

}  // namespace horde
