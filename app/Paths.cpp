// Where the game keeps its saves, settings and caches on this machine.
#include "app/Paths.h"

#include <cstdlib>

namespace horde::app {

namespace {
// Builds the per-user paths from an environment variable, or from HOME when that variable is
// unset, empty or relative; without either the path is empty.
std::filesystem::path xdg(const char* var, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(var); v && *v && std::filesystem::path(v).is_absolute())
        return std::filesystem::path(v) / "horde";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallbackUnderHome / "horde";
    return {};
}
}  // namespace

std::filesystem::path defaultDataDir() { return xdg("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path defaultCacheDir() { return xdg("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path defaultSettingsFile() {
    auto dir = xdg("XDG_CONFIG_HOME", ".config");
    // An empty path stays empty; appending to it would give a relative settings.toml in the
    // working directory.
    return dir.empty() ? dir : dir / "settings.toml";
}

}  // namespace horde::app
