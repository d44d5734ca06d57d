// The main menu's live backdrop: the Dust map's solids drawn (no colliders, no navigation) and
// a camera that circles slowly over them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace horde::scenes::menu {

// Moves its object on a circle of `radius` metres at `height` metres about the map's centre,
// looking down at the centre, one turn in `turnSeconds` of game time. Its place follows the
// game clock alone, so a headless run and a window agree frame for frame.
class BackdropFlight : public Component {
public:
    float radius = 22, height = 5, turnSeconds = 120;

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place();
};

// Walks its object round a circle of `radius` metres about the map's centre at `speed` m/s,
// starting at angle `phase` (radians), facing the way it goes; like the flight, its place
// follows the game clock alone.
class BackdropWalk : public Component {
public:
    float radius = 8, speed = 1.6f, phase = 0;

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place();
};

// "MenuBackdrop" with the Dust solids below it, "BackdropZombie1" ... "BackdropZombie8" running
// round the town's centre (drawn and animated only: no body, no senses) and "BackdropCamera"
// flying over them.
void buildBackdrop(World& w);

}  // namespace horde::scenes::menu
