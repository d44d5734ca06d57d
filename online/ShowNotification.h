// The main menu's notification button: opens the notification panel once one is ready.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// The scene sets notificationPanel (hidden until shown here).
class ShowNotification : public Component {
public:
    Ref<GameObject> notificationPanel{"notificationPanel"};  // the panel to open

    // For a menu button: shows notificationPanel while OnlineNotifications::ready is true;
    // otherwise does nothing (the panel is not even reached).
    void ShowNotificationNow();
};

}  // namespace horde
