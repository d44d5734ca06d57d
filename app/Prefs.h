// `horde prefs`: list, read, write and reset the game's saved keys.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace horde {
class Store;
}

namespace horde::app {

// args: the words after "prefs" ("list", "get KEY", "set KEY VALUE", "reset [--yes]").
// Returns the exit status: 0 done, 1 the store could not be changed, 2 a wrong request.
int runPrefs(Store& store, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace horde::app
