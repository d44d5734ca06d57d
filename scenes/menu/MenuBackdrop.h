// The main menu's live backdrop: the Dust map drawn (no colliders, no navigation) at its
// compound gate, where a zombie idles and a few shamble about, under a camera that sways slowly.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace horde::scenes::menu {

// Moves its object on an arc of `radius` metres at `height` metres about `target`, looking at
// it. With `arcDegrees` 360 it circles once in `periodSeconds`; below that it swings to and fro
// across the arc, centred on `heading` (degrees: 0 stands on the target's +z side, 90 on its +x
// side), once there and back in `periodSeconds`. Its place follows the game clock alone, so a
// headless run and a window agree frame for frame.
class BackdropFlight : public Component {
public:
    float radius = 22, height = 5, periodSeconds = 120;
    Vec3 target{0, 1.5f, 0};
    float heading = 0, arcDegrees = 360;

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place();
};

// Walks its object round a circle of `radius` metres about `centre` at `speed` m/s, starting
// at angle `phase` (radians), facing the way it goes; like the flight, its place follows the
// game clock alone.
class BackdropWalk : public Component {
public:
    Vec3 centre;
    float radius = 8, speed = 1.6f, phase = 0;

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place();
};

// Where the backdrop looks: the outer side of the Dust compound's gate, on the ground.
Vec3 backdropGate();

// "MenuBackdrop" with the Dust solids and decor below it; "BackdropZombie1" idling at the
// compound gate, facing out; "BackdropZombie2" ... "BackdropZombie5" shambling round the open
// sand in front of it (drawn and animated only: no body, no senses); "BackdropCamera" swaying
// slowly before the gate.
void buildBackdrop(World& w);

}  // namespace horde::scenes::menu
