// The maps' looks: sandy Dust (also the main menu's backdrop), green Jungle, grey City and a
// neutral default.
#include "scenes/maps/MapLook.h"

namespace horde::maps {

namespace {

void common(MapLook& p) {
    p.materials["zombie1"] = {0.42f, 0.5f, 0.32f, 1};
    p.materials["zombie2"] = {0.55f, 0.3f, 0.28f, 1};
    p.materials["zombie3"] = {0.3f, 0.36f, 0.55f, 1};
    p.materials["zombie4"] = {0.6f, 0.55f, 0.3f, 1};
    p.materials["zombie5"] = {0.35f, 0.3f, 0.35f, 1};
    p.materials["weapon"] = {0.16f, 0.16f, 0.18f, 1};
    p.materials["metal"] = {0.45f, 0.47f, 0.5f, 1};
    p.materials["wood"] = {0.5f, 0.34f, 0.2f, 1};
    p.materials["skin"] = {0.85f, 0.66f, 0.52f, 1};
    p.materials["flame"] = {2.2f, 1.3f, 0.35f, 1};
    p.materials["smoke"] = {0.5f, 0.5f, 0.5f, 0.6f};
    p.materials["glass"] = {0.6f, 0.75f, 0.85f, 0.5f};
    p.materials["water"] = {0.2f, 0.4f, 0.55f, 0.85f};
    p.materials["gate"] = {0.35f, 0.3f, 0.26f, 1};
    p.materials["trunk"] = {0.38f, 0.26f, 0.16f, 1};
}

}  // namespace

MapLook mapLook(std::string_view scene) {
    MapLook p;
    common(p);
    if (scene == "Dust" || scene == "MainMenu") {
        p.sky = {0.86f, 0.76f, 0.58f, 1};
        p.fogStart = 30, p.fogEnd = 180;
        p.sun = {0.85f, 0.75f, 0.6f, 1};
        p.materials["ground"] = {0.78f, 0.66f, 0.45f, 1};
        p.materials["sand"] = {0.84f, 0.72f, 0.5f, 1};
        p.materials["wall"] = {0.72f, 0.6f, 0.44f, 1};
        p.materials["building"] = {0.76f, 0.68f, 0.54f, 1};
        p.materials["roof"] = {0.6f, 0.45f, 0.32f, 1};
        p.materials["rock"] = {0.62f, 0.52f, 0.4f, 1};
        p.materials["road"] = {0.55f, 0.5f, 0.42f, 1};
        p.materials["tree"] = p.materials["leaves"] = {0.45f, 0.5f, 0.28f, 1};
        p.materials["grass"] = {0.6f, 0.6f, 0.35f, 1};
    } else if (scene == "Jungle") {
        p.sky = {0.52f, 0.66f, 0.58f, 1};
        p.fogStart = 15, p.fogEnd = 110;
        p.sun = {0.62f, 0.7f, 0.55f, 1};
        p.ambient = {0.36f, 0.42f, 0.36f, 1};
        p.materials["ground"] = {0.3f, 0.42f, 0.2f, 1};
        p.materials["grass"] = {0.28f, 0.5f, 0.2f, 1};
        p.materials["wall"] = {0.42f, 0.4f, 0.34f, 1};
        p.materials["building"] = {0.5f, 0.46f, 0.38f, 1};
        p.materials["roof"] = {0.35f, 0.28f, 0.2f, 1};
        p.materials["rock"] = {0.4f, 0.42f, 0.38f, 1};
        p.materials["road"] = {0.42f, 0.36f, 0.26f, 1};
        p.materials["tree"] = p.materials["leaves"] = {0.16f, 0.4f, 0.14f, 1};
        p.materials["sand"] = {0.6f, 0.55f, 0.4f, 1};
    } else if (scene == "City") {
        p.sky = {0.6f, 0.64f, 0.7f, 1};
        p.fogStart = 35, p.fogEnd = 200;
        p.materials["ground"] = {0.4f, 0.42f, 0.42f, 1};
        p.materials["road"] = {0.22f, 0.23f, 0.25f, 1};
        p.materials["wall"] = {0.6f, 0.6f, 0.62f, 1};
        p.materials["building"] = {0.55f, 0.57f, 0.62f, 1};
        p.materials["roof"] = {0.3f, 0.3f, 0.33f, 1};
        p.materials["rock"] = {0.5f, 0.5f, 0.5f, 1};
        p.materials["tree"] = p.materials["leaves"] = {0.25f, 0.42f, 0.22f, 1};
        p.materials["grass"] = {0.3f, 0.45f, 0.25f, 1};
        p.materials["sand"] = {0.66f, 0.62f, 0.52f, 1};
    } else {
        p.sky = {0.2f, 0.22f, 0.28f, 1};
        p.fogStart = 60, p.fogEnd = 300;
        p.materials["ground"] = {0.45f, 0.46f, 0.42f, 1};
        p.materials["wall"] = {0.62f, 0.6f, 0.56f, 1};
        p.materials["building"] = {0.58f, 0.56f, 0.54f, 1};
        p.materials["roof"] = {0.4f, 0.32f, 0.28f, 1};
        p.materials["rock"] = {0.5f, 0.48f, 0.45f, 1};
        p.materials["road"] = {0.3f, 0.3f, 0.32f, 1};
        p.materials["tree"] = p.materials["leaves"] = {0.25f, 0.45f, 0.22f, 1};
        p.materials["grass"] = {0.3f, 0.5f, 0.25f, 1};
        p.materials["sand"] = {0.7f, 0.62f, 0.46f, 1};
    }
    return p;
}

}  // namespace horde::maps
