// The menu music choice: the march for a listed country, the normal music otherwise.
#pragma once

#include <array>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

// Plays the clip chosen by the saved "March" (1: the march; absent or any other value: the
// normal music). The lookup (Locating) saves "March" and calls Check only to switch to the
// march, never away from it. The scene sets mainAudioSource and the two clips; a missing source
// ends Check at the step that needs it.
class CheckCountryAction : public Component {
public:
    // The fifteen country names that select the march, compared exactly (letter case and
    // spelling: "Belorussia", not "Belarus").
    static constexpr std::array<std::string_view, 15> marchCountries = {
        "Russia",     "Ukraine",      "Georgia",    "Azerbaijan", "Uzbekistan",
        "Tajikistan", "Moldova",      "Kyrgyzstan", "Armenia",    "Belorussia",
        "Kazakhstan", "Turkmenistan", "Latvia",     "Lithuania",  "Estonia"};
    // Whether `country` is one of marchCountries, byte for byte.
    static bool IsMarchCountry(std::string_view country);

    Ref<AudioSource> mainAudioSource{"mainAudioSource"};  // plays the menu music
    // The saved "March" as last read (1: the march is playing); set to 0 by the lookup when it
    // finds a country outside the list.
    int marchSongint = 0;
    AudioClipRef simpleMusic;  // normal menu music
    AudioClipRef marchMusic;   // the march

    // Re-reads "March", sets the matching clip and plays it from its start, unless the
    // scene's music switch for mainAudioSource is off (AudioController::musicHeldOff): then
    // the clip is only set, and plays when the player turns the music on.
    void Check();

protected:
    // Reads "March", then Check.
    void start() override;
};

}  // namespace horde
