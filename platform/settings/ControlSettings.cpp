// The player's control settings: a copy of the world's, edited in game and saved.
#include "platform/settings/ControlSettings.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde {

ControlSettings::ControlSettings(World& w) : Service(w), settings_(w.settings()) {}

bool ControlSettings::save() {
    if (settings_.file().empty()) return false;  // nowhere to keep it: this run only
    std::string why;
    if (settings_.saveControls(&why)) {
#ifdef __EMSCRIPTEN__
        // The page copies the save folder, where the browser's settings file lives, to
        // IndexedDB (as after a saved key).
        EM_ASM({
            if (Module.hordeSaved) Module.hordeSaved();
        });
#endif
        return true;
    }
    logError("the control layout is not saved: " + why);
    return false;
}

}  // namespace horde
