// Where the game keeps its saves and settings on this machine.
#pragma once

#include <filesystem>

namespace horde::app {

// $XDG_DATA_HOME/horde, else ~/.local/share/horde; an empty path when neither is known.
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/horde/settings.toml, else ~/.config/horde/settings.toml.
std::filesystem::path defaultSettingsFile();

}  // namespace horde::app
