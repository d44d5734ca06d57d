// The autopilot's way to a level through the main menu, as a player takes it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/Fingers.h"
#include "base/LevelTable.h"
#include "base/SavedKeys.h"

namespace horde {
class Store;
class World;
}  // namespace horde

namespace horde::app {

struct SimOptions;

// The way to a level through the main menu, as a player takes it: the welcome panel when it
// shows, the play button, the gun's slot (with the buy panel when the gun is not owned), the
// attachment panel of a rifle-class gun, the map button and the level's button. Each tap lands
// in the next frame; a control that is not on screen, or not reachable, stops the run.
class MenuWalk {
public:
    MenuWalk(World& w, std::ostream& err) : w_(w), fingers_(w), err_(err) {}

    // 0 when the level's map is loading; 2 when the gun cannot be bought or the menu does not
    // offer a control the way needs (a save the menu cannot use, a scene without the control).
    int toLevel(const SimOptions& o, int level);

private:
    bool shown(const char* name) const;
    bool tap(const std::string& name);

    World& w_;
    Fingers fingers_;
    std::ostream& err_;
};

// The saved key that holds how far the player has come on `map`.
const keys::IntKey& progressKey(GameMap map);

// Why `level` (1 to 70) cannot be chosen in the main menu now, or nothing when it can.
std::optional<std::string> lockReason(const Store& store, int level);

}  // namespace horde::app
