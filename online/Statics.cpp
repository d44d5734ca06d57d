// Process-start values of the online layer's statics.
#include "online/OnlineNotifications.h"

namespace horde::online {

void resetStatics() { OnlineNotifications::ready = false; }

}  // namespace horde::online
