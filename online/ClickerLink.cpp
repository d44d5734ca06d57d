// The notification's link button.
#include "online/ClickerLink.h"

#include "base/DataHandler.h"
#include "online/OnlineNotifications.h"
#include "platform/core/World.h"
#include "platform/web/Web.h"

namespace horde {

// Follows the notification's link using statics that OnlineNotifications::GetData fills, so a tap
// before any document is mapped finds clickAble false and returns.
void ClickerLink::ClickButton() {
    if (!OnlineNotifications::clickAble) return;
    world().service<Web>().openAddress(clickUrl);
    DataHandler::showOrNot = false;
}

}  // namespace horde
