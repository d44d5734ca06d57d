// The keeper of the one surviving "Canvas2" canvas.
#include "base/DontDestroy.h"

#include "platform/core/World.h"

namespace horde {

void DontDestroy::awake() {
    canvas2.clear();
    for (GameObject* o : world().findGameObjectsWithTag("Canvas2")) canvas2.emplace_back(o);
    if (canvas2.size() >= 2) world().destroy(gameObject());
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace horde
