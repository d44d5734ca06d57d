// The menu's outbound links.
#include "menus/Social.h"

#include "platform/core/World.h"
#include "platform/web/Address.h"
#include "platform/web/Web.h"

namespace horde {

std::string_view Social::settingKey(Link link) {
    switch (link) {
        case Link::RateUs:
            return "links.rate_us";
        case Link::Youtube:
            return "links.youtube";
        case Link::PrivacyPolicy:
            return "links.privacy_policy";
        case Link::MoreGames:
            return "links.more_games";
        case Link::Facebook:
            return "links.facebook";
    }
    // The switch has no default: each of the five links returns above, which leaves the empty key
    // for a value outside the enum.
    return {};
}

std::string Social::address(const World& world, Link link) {
    // Looked up on every call and not cached here, so the visibility test and the opening both go
    // by the current setting.
    return world.settings().text(settingKey(link));
}

bool Social::hasAddress(const World& world, Link link) { return openAllowed(address(world, link)); }

void Social::open(Link link) {
    const std::string url = address(world(), link);
    // Only emptiness is tested at this point; judging a non-empty address is left to the web
    // service.
    if (url.empty()) return;  // not set: the feature is idle
    world().service<Web>().openAddress(url);
}

void Social::RateUs() { open(Link::RateUs); }
void Social::Youtube() { open(Link::Youtube); }
void Social::PrivacyPolicy() { open(Link::PrivacyPolicy); }
void Social::MoreGames() { open(Link::MoreGames); }
void Social::Facebook() { open(Link::Facebook); }

}  // namespace horde
