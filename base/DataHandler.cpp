// The cross-scene record's carrier object.
#include "base/DataHandler.h"

#include "platform/core/World.h"

namespace horde {

void DataHandler::awake() {
    dataHandler = world().find("DataHandler");
    if (dataHandler) world().destroy(gameObject());
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace horde
