// Map geometry as data: the solid shapes, spawn points, player starts and failure volumes of a map.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Surface.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/maps/Props.h"
#include "scenes/player/PlayerTuning.h"

namespace horde {
class World;
class GameObject;
}  // namespace horde

namespace horde::maps {

// The physics layer of the static map geometry (walkable ground and obstacles alike), the layer
// the player's ground test looks at: the navigation mesh is built from this layer only, so
// bodies, triggers and the player never shape it.
inline constexpr int kGeometryLayer = tuning::kGroundLayer;
// The layer of the failure volumes. The map scenes let it meet the player's layer alone, so a
// zombie or a missile that wanders in never ends the level.
inline constexpr int kFailVolumeLayer = 11;

// What a solid is; it decides the collider, the drawn shape and the palette default.
enum class SolidKind {
    Ground,    // box; its top is walkable
    Wall,      // box
    Ramp,      // wedge: footprint size.x by size.z, rising from 0 to size.y along its own +z
    Building,  // box
    Tree,      // upright eight-sided prism, size.x across, size.y high, standing on `position`
    Gate,      // box that a survival area hides when it has been survived
};

// One solid shape. `position` is the centre of the shape's box, except for trees, which stand
// on it. Sizes are full extents in metres; yaw turns the shape about the vertical, degrees.
struct Solid {
    std::string_view name;  // the object's name, stable (scripts and tests find it)
    SolidKind kind;
    Vec3 position;
    Vec3 size;
    float yaw = 0;
    std::string_view material = {};  // palette entry; empty: the kind's default
    // The model it is drawn as (its collider stays the kind's shape); None: the plain shape.
    Prop prop = Prop::None;
};

// A drawn-only piece of a map (a dune, a fern, a heap of rubble, the foam on a river): no
// collider, so neither bodies nor the navigation mesh meet it. It stands on `position`.
struct Decor {
    std::string_view name;
    Prop prop;
    Vec3 position;
    Vec3 size;
    float yaw = 0;
};

// A named point with a heading (yaw in degrees, 0 looks along +z).
struct Spot {
    std::string_view name;
    Vec3 position;  // on the ground
    float yaw = 0;
};

// A box-shaped failure volume (trigger), centre and full size. One with a material is drawn
// as that box (a river, a pit), one without is unseen (below the map).
struct FailBox {
    std::string_view name;
    Vec3 position;
    Vec3 size;
    std::string_view material = {};
};

// The part of a map a level is played in: where the player stands, one spawn point per zombie
// kind (kinds 1 to 5 in order), and the points of the extra spawners of its survival chain.
struct Area {
    std::string_view name;
    Spot weaponPoint;                  // where the player rig stands at the level's start
    std::vector<Spot> kindSpawns;      // five: kind 1 ... kind 5
    std::vector<Spot> survivalSpawns;  // extra spawners switched on by the survival chain
    std::string_view gate = {};        // the solid this area's survival chain opens; empty: none
};

struct MapData {
    std::string_view name;  // the scene's name
    std::vector<Solid> solids;
    std::vector<Area> areas;  // Dust three, Jungle and City one
    std::vector<FailBox> failVolumes;
    std::vector<Decor> decor;
};

// The three maps' tables.
const MapData& dustMap();
const MapData& jungleMap();
const MapData& cityMap();
// By scene name; nullptr for a name that is no map.
const MapData* mapNamed(std::string_view scene);

// The triangles of a ramp or a tree in the solid's own frame (what both its MeshCollider and
// its MeshRenderer carry); nullptr for the box kinds, which use a BoxCollider of `size` and a
// drawn box of `size` instead.
std::shared_ptr<const TriangleMesh> solidMesh(const Solid& s);

// The palette entry a solid is drawn with: its own, else its kind's default.
std::string_view materialOf(const Solid& s);

// What a solid of palette entry `material` is made of (the look of a bullet's impact on it).
Surface surfaceOf(std::string_view material);

// Builds every solid of `map` below `parent` on kGeometryLayer: static colliders with the
// renderer's shape, both from the same numbers, each collider with the surface of its material,
// then the decor below a "Decor" object. A solid with a prop keeps its own MeshRenderer (its
// material names its surface) switched off, and draws as its child "Model", whose MeshRenderer
// names the map's props asset (`model`, propAsset) and the prop's mesh in it (`part`,
// propMeshName): the window draws every part of that mesh as the file gives it, and the solid's
// plain shape in its material when the file or the mesh is missing. A piece of decor carries
// the same child without a stand-in. Find solids by name.
void buildSolids(World& world, const MapData& map, GameObject& parent);

// The same objects drawn only, without colliders (the menu's backdrop).
void buildScenery(World& world, const MapData& map, GameObject& parent);

// The navigation mesh settings of the map scenes: sourced from kGeometryLayer only, agents of
// the widest zombie body.
void configureNavigation(World& world);

// Names the map layers, limits kFailVolumeLayer to meet `playerLayer` only and keeps the zombie
// layer from meeting itself (a zombie's hand meets the player, not the horde around it).
void configureLayers(World& world, int playerLayer);

}  // namespace horde::maps
