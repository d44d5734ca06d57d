// Scene navigation and quitting for buttons.
#include "menus/LoadOnClick.h"

#include "platform/core/World.h"
#include "platform/web/Web.h"

namespace horde {

void LoadOnClick::LoadScene(std::string level) { world().loadScene(level); }

void LoadOnClick::RestartScene() { world().reloadScene(); }

void LoadOnClick::Quit() { world().service<Web>().quit(); }

}  // namespace horde
