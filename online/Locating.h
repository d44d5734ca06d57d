// The country lookup: asks an IP geolocation service for the device's country, once per set-up.
#pragma once

#include "online/CheckCountryAction.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace horde {

// Before its first frame, starts DetectCountry unless the lookup is off: the setting
// "online.country_lookup" false, or the setting "online.geolocation" empty (its default). The
// lookup sends the player's public address to that service, hence the switch.
//
// DetectCountry: one GET of the address (no parameters, no retry). A network error, a refused
// address (anything but https, except http to a loopback host), a body over its bound, a body
// that is not one JSON object or a field of the wrong type all leave everything as it was:
// nothing saved, the music unchanged. For a reply naming one of the fifteen listed countries:
// saves "March" = 1, then switches checkCountryAction to the march unless its marchSongint is
// already 1 (a playing march is never restarted); with the music switched off the march is
// chosen but not started. For any other country (or none): sets
// checkCountryAction.marchSongint to 0 and saves "March" = 0; the music playing goes on, so the
// normal music comes with the next start.
class Locating : public Component {
public:
    Ref<CheckCountryAction> checkCountryAction{"checkCountryAction"};  // set per scene

    Routine DetectCountry();

protected:
    void start() override;
};

}  // namespace horde
