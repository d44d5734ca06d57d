// The notification feed's process-wide flag: a notification is ready to be shown.
#pragma once

#include "platform/core/Component.h"

namespace horde {

// `ready` turns false when the feed starts loading and true once the notification's picture has
// arrived; the end-of-level buttons show the notification panel first while it is true.
class OnlineNotifications : public Component {
public:
    static inline bool ready = false;
};

namespace online {
// Puts the online layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace online

}  // namespace horde
