// Where the game keeps its saves, settings and caches on this machine.
#pragma once

#include <filesystem>

namespace horde::app {

// $XDG_DATA_HOME/horde, else ~/.local/share/horde; an empty path when neither is known.
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/horde/settings.toml, else ~/.config/horde/settings.toml.
std::filesystem::path defaultSettingsFile();
// $XDG_CACHE_HOME/horde, else ~/.cache/horde: what can be made again (navigation meshes); an
// empty path when neither is known.
std::filesystem::path defaultCacheDir();

}  // namespace horde::app
