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
    // The props' parts (scenes/maps/Props): the same on every map.
    p.materials["door"] = {0.36f, 0.22f, 0.13f, 1};
    p.materials["window"] = {0.1f, 0.12f, 0.15f, 1};
    p.materials["windowLit"] = {1.5f, 1.3f, 0.8f, 1};
    p.materials["lamp"] = {2.0f, 1.85f, 1.4f, 1};
    p.materials["tyre"] = {0.08f, 0.08f, 0.08f, 1};
    p.materials["rust"] = {0.45f, 0.27f, 0.16f, 1};
    p.materials["barrel"] = {0.55f, 0.18f, 0.14f, 1};
    p.materials["crate"] = {0.62f, 0.46f, 0.28f, 1};
    p.materials["cloth"] = {0.7f, 0.25f, 0.2f, 1};
    p.materials["carRed"] = {0.6f, 0.1f, 0.08f, 1};
    p.materials["carBlue"] = {0.12f, 0.22f, 0.48f, 1};
    p.materials["carWhite"] = {0.82f, 0.82f, 0.8f, 1};
    p.materials["carGreen"] = {0.16f, 0.34f, 0.22f, 1};
    p.materials["foam"] = {0.85f, 0.9f, 0.9f, 1};
    p.materials["stripe"] = {0.85f, 0.8f, 0.55f, 1};
    p.materials["kerb"] = {0.62f, 0.62f, 0.6f, 1};
    p.materials["concrete"] = {0.55f, 0.55f, 0.53f, 1};
    p.materials["rubble"] = {0.48f, 0.46f, 0.43f, 1};
    p.materials["mud"] = {0.32f, 0.25f, 0.16f, 1};
    p.materials["thatch"] = {0.55f, 0.46f, 0.26f, 1};
    p.materials["bark"] = {0.33f, 0.25f, 0.17f, 1};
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
        p.materials["adobe"] = {0.8f, 0.66f, 0.48f, 1};
        p.materials["dome"] = {0.3f, 0.5f, 0.52f, 1};
        p.materials["dune"] = {0.88f, 0.74f, 0.5f, 1};
        p.materials["palm"] = {0.44f, 0.46f, 0.24f, 1};
        p.materials["canopy"] = p.materials["bush"] = p.materials["fern"] = {0.4f, 0.46f, 0.24f, 1};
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
        p.materials["canopy"] = {0.14f, 0.36f, 0.12f, 1};
        p.materials["bush"] = {0.2f, 0.42f, 0.15f, 1};
        p.materials["fern"] = {0.28f, 0.52f, 0.18f, 1};
        p.materials["palm"] = {0.22f, 0.45f, 0.16f, 1};
        p.materials["water"] = {0.16f, 0.32f, 0.3f, 0.9f};
        p.materials["adobe"] = {0.5f, 0.44f, 0.34f, 1};
        p.materials["dome"] = {0.3f, 0.4f, 0.35f, 1};
        p.materials["dune"] = {0.5f, 0.46f, 0.32f, 1};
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
        p.materials["canopy"] = p.materials["bush"] = p.materials["fern"] = {0.22f, 0.4f, 0.2f, 1};
        p.materials["palm"] = {0.25f, 0.42f, 0.22f, 1};
        p.materials["adobe"] = {0.62f, 0.58f, 0.52f, 1};
        p.materials["dome"] = {0.35f, 0.38f, 0.42f, 1};
        p.materials["dune"] = {0.6f, 0.58f, 0.5f, 1};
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
        p.materials["canopy"] = p.materials["bush"] =
            p.materials["fern"] = {0.25f, 0.45f, 0.22f, 1};
        p.materials["palm"] = {0.25f, 0.45f, 0.22f, 1};
        p.materials["adobe"] = {0.66f, 0.58f, 0.46f, 1};
        p.materials["dome"] = {0.35f, 0.45f, 0.45f, 1};
        p.materials["dune"] = {0.72f, 0.64f, 0.48f, 1};
    }
    return p;
}

}  // namespace horde::maps
