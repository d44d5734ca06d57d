// Process-start values of the online layer's statics.
#include "online/ClickerLink.h"
#include "online/OnlineNotifications.h"

namespace horde::online {

void resetStatics() {
    OnlineNotifications::ready = false;
    OnlineNotifications::clickAble = false;
    ClickerLink::clickUrl.clear();
}

}  // namespace horde::online
