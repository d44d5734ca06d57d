// The maps' looks: sandy Dust under a hot, nearly clear sky (also the main menu's backdrop),
// green Jungle under a hazy, cloudy one, grey City under broken cloud, and a neutral default.
#include "scenes/maps/MapLook.h"

namespace horde::maps {

namespace {

// Assigns one palette entry by name. A second call with the same name replaces tint, pattern and
// tile together and merges nothing, so a call that leaves out the last two arguments puts the
// entry back to Plain and 2. The tint is stored unclamped: flame keeps its red of 2.2 and glass
// its alpha of 0.5.
void set(MapLook& p, const char* name, Color tint, SurfacePattern s = SurfacePattern::Plain,
         float tile = 2) {
    p.materials[name] = {tint, s, tile};
}

// Fills the entries that do not depend on the map. Of the names materialOf falls back to for a
// solid without a material, gate and trunk are set only here; ground, wall, road and building come
// from the branches of mapLook, so each branch has to supply those four. Whatever is added here
// reaches the neutral look as well.
void common(MapLook& p) {
    set(p, "zombie1", {0.42f, 0.5f, 0.32f, 1});
    set(p, "zombie2", {0.55f, 0.3f, 0.28f, 1});
    set(p, "zombie3", {0.3f, 0.36f, 0.55f, 1});
    set(p, "zombie4", {0.6f, 0.55f, 0.3f, 1});
    set(p, "zombie5", {0.35f, 0.3f, 0.35f, 1});
    set(p, "weapon", {0.16f, 0.16f, 0.18f, 1});
    set(p, "metal", {0.45f, 0.47f, 0.5f, 1}, SurfacePattern::Metal, 2);
    set(p, "wood", {0.5f, 0.34f, 0.2f, 1}, SurfacePattern::Bark, 1.5f);
    set(p, "skin", {0.85f, 0.66f, 0.52f, 1});
    set(p, "flame", {2.2f, 1.3f, 0.35f, 1});
    set(p, "smoke", {0.5f, 0.5f, 0.5f, 0.6f});
    set(p, "glass", {0.6f, 0.75f, 0.85f, 0.5f});
    set(p, "water", {0.2f, 0.4f, 0.55f, 0.85f});
    set(p, "gate", {0.35f, 0.3f, 0.26f, 1}, SurfacePattern::Metal, 2);
    set(p, "trunk", {0.38f, 0.26f, 0.16f, 1}, SurfacePattern::Bark, 1.5f);
    // The props' parts (scenes/maps/Props): the same on every map.
    set(p, "door", {0.36f, 0.22f, 0.13f, 1}, SurfacePattern::Bark, 1.5f);
    set(p, "window", {0.1f, 0.12f, 0.15f, 1});
    set(p, "windowLit", {1.5f, 1.3f, 0.8f, 1});
    set(p, "lamp", {2.0f, 1.85f, 1.4f, 1});
    set(p, "tyre", {0.08f, 0.08f, 0.08f, 1});
    set(p, "rust", {0.45f, 0.27f, 0.16f, 1}, SurfacePattern::Metal, 2);
    set(p, "barrel", {0.55f, 0.18f, 0.14f, 1}, SurfacePattern::Metal, 2);
    set(p, "crate", {0.62f, 0.46f, 0.28f, 1}, SurfacePattern::Bark, 1.5f);
    set(p, "cloth", {0.7f, 0.25f, 0.2f, 1});
    set(p, "carRed", {0.6f, 0.1f, 0.08f, 1}, SurfacePattern::Metal, 3);
    set(p, "carBlue", {0.12f, 0.22f, 0.48f, 1}, SurfacePattern::Metal, 3);
    set(p, "carWhite", {0.82f, 0.82f, 0.8f, 1}, SurfacePattern::Metal, 3);
    set(p, "carGreen", {0.16f, 0.34f, 0.22f, 1}, SurfacePattern::Metal, 3);
    set(p, "foam", {0.85f, 0.9f, 0.9f, 1});
    set(p, "stripe", {0.85f, 0.8f, 0.55f, 1});
    set(p, "kerb", {0.62f, 0.62f, 0.6f, 1}, SurfacePattern::Concrete, 2);
    set(p, "concrete", {0.55f, 0.55f, 0.53f, 1}, SurfacePattern::Concrete, 3);
    set(p, "rubble", {0.48f, 0.46f, 0.43f, 1}, SurfacePattern::Rock, 2);
    set(p, "mud", {0.32f, 0.25f, 0.16f, 1}, SurfacePattern::Sand, 3);
    set(p, "thatch", {0.55f, 0.46f, 0.26f, 1}, SurfacePattern::Bark, 1);
    set(p, "bark", {0.33f, 0.25f, 0.17f, 1}, SurfacePattern::Bark, 1.5f);
}

}  // namespace

// Builds a fresh look on each call and returns it by value, so a caller may change its copy
// without touching another's. The name picks one branch by exact, case-sensitive comparison and
// has to match the name in that map's MapData: "City" gets the city's look, while "city" or an
// empty name falls through to the neutral one.
MapLook mapLook(std::string_view map) {
    MapLook p;
    // The shared entries go in first because the last assignment to a name wins. Jungle relies on
    // this: its own water, with alpha 0.9, replaces the shared one with 0.85. Called after the
    // branches, this would undo that.
    common(p);
    if (map == "Dust") {
        p.sky = {0.86f, 0.78f, 0.62f, 1};
        p.zenith = {0.36f, 0.55f, 0.8f, 1};
        // Taken in metres like the map's sizes, the fog starts beyond the kind spawn points, which
        // stand 19 to 23 m from their weapon points. Lowering the start below that would put fog
        // on zombies as they appear.
        p.fogStart = 30, p.fogEnd = 180;
        // Normalized because the three numbers give only a direction; their length here is about
        // 0.997. With y up and +z north, this points south-east, about 45 degrees above the
        // horizon.
        p.towardSun = Vec3{0.45f, 0.7f, -0.55f}.normalized();
        p.sun = {1.0f, 0.88f, 0.7f, 1};
        p.ambient = {0.5f, 0.56f, 0.66f, 1};
        // Blue leads in this light and red in the ground light below, so the two fill lights
        // differ in hue as well as strength.
        p.groundLight = {0.55f, 0.45f, 0.32f, 1};
        p.cloudCover = 0.22f;
        p.clouds = {1, 0.97f, 0.92f, 1};
        set(p, "ground", {0.78f, 0.66f, 0.45f, 1}, SurfacePattern::Sand, 4);
        set(p, "sand", {0.84f, 0.72f, 0.5f, 1}, SurfacePattern::Sand, 4);
        set(p, "wall", {0.72f, 0.6f, 0.44f, 1}, SurfacePattern::Plaster, 3);
        set(p, "building", {0.76f, 0.68f, 0.54f, 1}, SurfacePattern::Plaster, 3);
        set(p, "roof", {0.6f, 0.45f, 0.32f, 1}, SurfacePattern::Plaster, 3);
        set(p, "rock", {0.62f, 0.52f, 0.4f, 1}, SurfacePattern::Rock, 3);
        set(p, "road", {0.55f, 0.5f, 0.42f, 1}, SurfacePattern::Concrete, 3);
        set(p, "tree", {0.45f, 0.5f, 0.28f, 1}, SurfacePattern::Leaves, 2);
        set(p, "leaves", {0.45f, 0.5f, 0.28f, 1}, SurfacePattern::Leaves, 2);
        set(p, "grass", {0.6f, 0.6f, 0.35f, 1}, SurfacePattern::Leaves, 2);
        set(p, "adobe", {0.8f, 0.66f, 0.48f, 1}, SurfacePattern::Plaster, 3);
        set(p, "dome", {0.3f, 0.5f, 0.52f, 1}, SurfacePattern::Plaster, 2);
        set(p, "dune", {0.88f, 0.74f, 0.5f, 1}, SurfacePattern::Sand, 4);
        set(p, "palm", {0.44f, 0.46f, 0.24f, 1}, SurfacePattern::Leaves, 2);
        // One tint serves all three names; palm has its own entry above and must stay out of this
        // list, or the loop would overwrite it.
        for (const char* m : {"canopy", "bush", "fern"})
            set(p, m, {0.4f, 0.46f, 0.24f, 1}, SurfacePattern::Leaves, 2);
    } else if (map == "Jungle") {
        p.sky = {0.6f, 0.7f, 0.62f, 1};
        p.zenith = {0.4f, 0.55f, 0.62f, 1};
        // Nearer than on the other maps: the spawn points lie 21 to 23 m from the player's start,
        // already past the fog's start at 15, and the 120 m clearing is longer than the fog's end
        // at 110.
        p.fogStart = 15, p.fogEnd = 110;
        // Points north-west and about 56 degrees up, the steepest of the three maps' directions.
        p.towardSun = Vec3{-0.3f, 0.8f, 0.45f}.normalized();
        p.sun = {0.7f, 0.74f, 0.58f, 1};
        p.ambient = {0.42f, 0.5f, 0.44f, 1};
        p.groundLight = {0.22f, 0.3f, 0.18f, 1};
        p.cloudCover = 0.6f;
        p.clouds = {0.92f, 0.95f, 0.92f, 1};
        set(p, "ground", {0.27f, 0.29f, 0.19f, 1}, SurfacePattern::Leaves, 2);
        set(p, "grass", {0.27f, 0.31f, 0.17f, 1}, SurfacePattern::Leaves, 2);
        set(p, "wall", {0.42f, 0.4f, 0.34f, 1}, SurfacePattern::Rock, 3);
        set(p, "building", {0.5f, 0.46f, 0.38f, 1}, SurfacePattern::Plaster, 3);
        set(p, "roof", {0.35f, 0.28f, 0.2f, 1}, SurfacePattern::Bark, 2);
        set(p, "rock", {0.4f, 0.42f, 0.38f, 1}, SurfacePattern::Rock, 3);
        set(p, "road", {0.42f, 0.36f, 0.26f, 1}, SurfacePattern::Sand, 3);
        set(p, "tree", {0.16f, 0.4f, 0.14f, 1}, SurfacePattern::Leaves, 2);
        set(p, "leaves", {0.16f, 0.4f, 0.14f, 1}, SurfacePattern::Leaves, 2);
        set(p, "sand", {0.6f, 0.55f, 0.4f, 1}, SurfacePattern::Sand, 4);
        set(p, "canopy", {0.14f, 0.36f, 0.12f, 1}, SurfacePattern::Leaves, 2);
        set(p, "bush", {0.2f, 0.42f, 0.15f, 1}, SurfacePattern::Leaves, 2);
        set(p, "fern", {0.28f, 0.52f, 0.18f, 1}, SurfacePattern::Leaves, 1.5f);
        set(p, "palm", {0.22f, 0.45f, 0.16f, 1}, SurfacePattern::Leaves, 2);
        set(p, "water", {0.16f, 0.32f, 0.3f, 0.9f});
        set(p, "adobe", {0.5f, 0.44f, 0.34f, 1}, SurfacePattern::Plaster, 3);
        set(p, "dome", {0.3f, 0.4f, 0.35f, 1}, SurfacePattern::Plaster, 2);
        set(p, "dune", {0.5f, 0.46f, 0.32f, 1}, SurfacePattern::Sand, 4);
    } else if (map == "City") {
        p.sky = {0.68f, 0.71f, 0.76f, 1};
        p.zenith = {0.38f, 0.48f, 0.64f, 1};
        // The kind spawn points are 21 to 26 m from the player's start, short of the fog's start,
        // and even the ground's diagonal of about 170 m ends before 200.
        p.fogStart = 35, p.fogEnd = 200;
        // Points north-east and about 38 degrees up, the lowest of the three.
        p.towardSun = Vec3{0.5f, 0.62f, 0.6f}.normalized();
        p.sun = {0.85f, 0.83f, 0.78f, 1};
        p.ambient = {0.46f, 0.5f, 0.58f, 1};
        p.groundLight = {0.36f, 0.36f, 0.36f, 1};
        p.cloudCover = 0.5f;
        p.clouds = {0.9f, 0.91f, 0.94f, 1};
        set(p, "ground", {0.4f, 0.42f, 0.42f, 1}, SurfacePattern::Concrete, 3);
        set(p, "road", {0.3f, 0.31f, 0.33f, 1}, SurfacePattern::Asphalt, 4);
        set(p, "wall", {0.6f, 0.6f, 0.62f, 1}, SurfacePattern::Concrete, 3);
        set(p, "building", {0.55f, 0.57f, 0.62f, 1}, SurfacePattern::Brick, 2);
        set(p, "roof", {0.3f, 0.3f, 0.33f, 1}, SurfacePattern::Concrete, 3);
        set(p, "rock", {0.5f, 0.5f, 0.5f, 1}, SurfacePattern::Rock, 3);
        set(p, "tree", {0.25f, 0.42f, 0.22f, 1}, SurfacePattern::Leaves, 2);
        set(p, "leaves", {0.25f, 0.42f, 0.22f, 1}, SurfacePattern::Leaves, 2);
        set(p, "grass", {0.3f, 0.45f, 0.25f, 1}, SurfacePattern::Leaves, 2);
        set(p, "sand", {0.66f, 0.62f, 0.52f, 1}, SurfacePattern::Sand, 4);
        // Here palm shares the greenery tint too, unlike in the Dust branch.
        for (const char* m : {"canopy", "bush", "fern", "palm"})
            set(p, m, {0.23f, 0.41f, 0.21f, 1}, SurfacePattern::Leaves, 2);
        set(p, "adobe", {0.62f, 0.58f, 0.52f, 1}, SurfacePattern::Plaster, 3);
        set(p, "dome", {0.35f, 0.38f, 0.42f, 1}, SurfacePattern::Plaster, 2);
        set(p, "dune", {0.6f, 0.58f, 0.5f, 1}, SurfacePattern::Sand, 4);
    } else {
        // Reached by any name that is no map. This branch leaves towardSun, sun, ambient,
        // groundLight and clouds unassigned, so they keep the values a new MapLook starts with;
        // changing those defaults changes this look alone, as the named maps set all five.
        p.sky = {0.2f, 0.22f, 0.28f, 1};
        p.zenith = {0.12f, 0.14f, 0.2f, 1};
        p.fogStart = 60, p.fogEnd = 300;
        p.cloudCover = 0;
        set(p, "ground", {0.45f, 0.46f, 0.42f, 1}, SurfacePattern::Concrete, 3);
        set(p, "wall", {0.62f, 0.6f, 0.56f, 1}, SurfacePattern::Plaster, 3);
        set(p, "building", {0.58f, 0.56f, 0.54f, 1}, SurfacePattern::Brick, 2);
        set(p, "roof", {0.4f, 0.32f, 0.28f, 1}, SurfacePattern::Concrete, 3);
        set(p, "rock", {0.5f, 0.48f, 0.45f, 1}, SurfacePattern::Rock, 3);
        set(p, "road", {0.3f, 0.3f, 0.32f, 1}, SurfacePattern::Asphalt, 4);
        set(p, "tree", {0.25f, 0.45f, 0.22f, 1}, SurfacePattern::Leaves, 2);
        set(p, "leaves", {0.25f, 0.45f, 0.22f, 1}, SurfacePattern::Leaves, 2);
        set(p, "grass", {0.3f, 0.5f, 0.25f, 1}, SurfacePattern::Leaves, 2);
        set(p, "sand", {0.7f, 0.62f, 0.46f, 1}, SurfacePattern::Sand, 4);
    }
    return p;
}

}  // namespace horde::maps
