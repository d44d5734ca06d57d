// Social: the menu's five outbound link buttons, opened through the platform's safe opener.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace horde {

class World;

// The five addresses are settings ([links] in the settings file), empty by default: nothing is
// built in. The settings take only http and https addresses there (anything else is reported
// when they load and left empty). A button without such an address does nothing, and the scene
// hides it (Social::hasAddress). An address is handed to the web service's opener, which opens
// only http and https addresses, passes the address as one argument and never uses a shell.
// No operation touches a saved key.
class Social : public Component {
public:
    enum class Link { RateUs, Youtube, PrivacyPolicy, MoreGames, Facebook };

    void RateUs();         // the game's own page in the app store ("links.rate_us")
    void Youtube();        // the makers' video channel ("links.youtube")
    void PrivacyPolicy();  // the game's privacy policy page ("links.privacy_policy")
    void MoreGames();      // the makers' developer page in the app store ("links.more_games")
    void Facebook();       // the makers' page on a social network ("links.facebook")

    // The settings key of a link ("links.rate_us", ...).
    static std::string_view settingKey(Link link);
    // The address a link would open: its setting, "" when not set.
    static std::string address(const World& world, Link link);
    // Whether the link's button should be shown: its address is one the opener takes.
    static bool hasAddress(const World& world, Link link);

private:
    void open(Link link);
};

}  // namespace horde
