// The country lookup.
#include "online/Locating.h"

#include <string>

#include "base/SavedKeys.h"
#include "online/Country.h"
#include "platform/core/World.h"
#include "platform/web/Json.h"
#include "platform/web/Web.h"

namespace horde {

// Turns one geolocation reply into the saved "March" flag and, for a listed country, into a switch
// of the menu music. start() gates the routine on two settings; DetectCountry then suspends until
// the request has ended and writes nothing before the reply has mapped.
void Locating::start() {
    const Settings& s = world().settings();
    if (!s.flag("online.country_lookup") || s.text("online.geolocation").empty()) return;
    startRoutine(DetectCountry());
}

Routine Locating::DetectCountry() {
    WebGet options;
    options.chunkedTransfer = false;
    WebRequestRef request =
        world().service<Web>().getText(world().settings().text("online.geolocation"), options);
    co_await untilDone(request);
    if (request->networkError() || !request->done()) co_return;
    const JsonRecord<Country> reply = fromJson<Country>(request->text());
    request.reset();
    // Not one JSON object, or a field of the wrong type: idle, exactly as a network error.
    if (!reply) co_return;
    Store& store = world().store();
    if (CheckCountryAction::IsMarchCountry(reply->country)) {
        // Saved before Check, which reads the key again: in the other order it would choose the
        // music from the old value.
        keys::write(store, keys::March, 1);
        if (checkCountryAction->marchSongint == 0) checkCountryAction->Check();
    } else {
        checkCountryAction->marchSongint = 0;
        keys::write(store, keys::March, 0);
    }
}

}  // namespace horde
