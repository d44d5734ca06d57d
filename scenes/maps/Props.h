// The maps' props as generated models: the parts (a mesh and a material each) that draw a house,
// a crate, a tree or a street lamp at the size its map data gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace horde::maps {

// What a solid or a piece of decor looks like. None draws the solid as its plain shape.
enum class Prop {
    None,
    // Dust
    House,     // adobe walls, a flat roof with a parapet, beams, a door and windows
    Mosque,    // a house with a dome
    Minaret,   // a round tower with a balcony and a pointed top
    Stall,     // posts, a counter and an awning
    Crate,     // a plank box with a frame
    Barrel,    // an oil drum with rims
    CarWreck,  // a rusted car body on its wheels, one wheel gone
    Gate,      // two metal leaves with ribs, between posts
    Palm,      // a curved trunk and drooping fronds
    Dune,      // a smooth mound of sand (decor)
    // Jungle
    JungleTree,  // a flared trunk, branches and a canopy of leaf clumps
    Bush,        // leaf clumps on the ground (decor)
    Fern,        // a fan of arching fronds (decor)
    Rock,        // a lumpy boulder filling its box
    Hut,         // plank walls under a thatched hipped roof
    Ripples,     // streaks of foam on moving water (decor; see RiverFlow)
    Bank,        // a low mud bank (decor)
    // City
    Tower,     // a block with floor bands, rows of windows (some lit) and roof plant
    Car,       // a painted car with glass, wheels and lights
    Lamp,      // a street lamp: pole, arm and light
    Rubble,    // a heap of broken concrete (decor)
    Sidewalk,  // a kerbed pavement slab (decor)
    Stripes,   // the dashed centre line of a road (decor)
};

// One part of a prop: its object's name, its palette entry and its triangles.
struct PropPart {
    std::string_view name;
    std::string_view material;
    std::shared_ptr<const TriangleMesh> mesh;
};

// The parts of `prop` at `size` (metres, full extents), in the frame of the object that carries
// it: centred on the box for the box kinds of solid (House, Mosque, Stall, Crate, CarWreck,
// Gate, Rock, Hut, Tower, Car), standing on the origin for the upright ones (Minaret, Barrel,
// Palm, JungleTree, Lamp) and for every decor prop. `variant` picks among looks of the same
// prop (a car's paint, which windows are lit, the lumps of a rock): the same arguments give the
// same parts, built once per process and shared, so every copy draws in one instanced call a
// part. Parts stay within the prop's box give or take trim (beams, sills, a parapet: at most
// 0.45 m), so the box collider of its solid matches what is seen. None gives no parts.
const std::vector<PropPart>& propParts(Prop prop, Vec3 size, uint32_t variant = 0);

// A small stable hash of a name, for `variant`.
uint32_t propVariant(std::string_view name);

// The look `variant` picks for `prop` (copies of the same prop, size and look share a model).
uint32_t propLook(Prop prop, uint32_t variant);

// The prop's name as the enum gives it ("House", "JungleTree").
std::string_view propName(Prop prop);

// The name of the model of `prop` at `size` in `variant`'s look, as the props' asset files name
// their meshes: the prop, its size in millimetres and its look ("House_8000x4500x6000_0").
std::string propMeshName(Prop prop, Vec3 size, uint32_t variant);

// The asset that holds the props of the map scene `map` ("Dust": "props_dust"): one mesh a
// model the map uses, one primitive a part (its material the part's palette entry, its extras
// the part's name), the same triangles as propParts.
std::string propAsset(std::string_view map);

}  // namespace horde::maps
