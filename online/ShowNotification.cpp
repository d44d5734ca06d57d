// The notification button.
#include "online/ShowNotification.h"

#include "online/OnlineNotifications.h"

namespace horde {

void ShowNotification::ShowNotificationNow() {
    if (OnlineNotifications::ready) notificationPanel->setActive(true);
}

}  // namespace horde
