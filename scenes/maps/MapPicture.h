// A map's picture for the menu, painted from the map's own data and its props' file: a top
// view of its solids in the map's colours, lit from its sun with cast shadows. Square, as the
// maps are.
#pragma once

#include "platform/picture/Picture.h"
#include "scenes/maps/MapData.h"

namespace horde {
class AssetLibrary;
struct MeshSet;
}  // namespace horde

namespace horde::maps {

// A top view of `map`, north up, the map's largest ground filling the picture (`width` by
// `height` pixels, 8 to 1024 each, clamped). Each pixel shows the topmost surface over it in its
// material's colour: a plain solid as its shape (a tree without a model as its crown), a solid
// with a prop and every piece of decor as the triangles of its model's parts (roofs, domes,
// canopies, cars): as `props` (the map's props file) holds the model, in its materials' base
// colours, else (no file, or a model it lacks) as the props' generator makes it, shaded by how each
// faces the sun; lighter the higher it stands, darker in the shadow the sun casts and along the
// edges of steps. Deterministic. Cost: each solid tests the pixels of the square around it, each
// model triangle the pixels of its bounds, and each pixel walks up to 40 pixels towards the sun for
// its shadow; callers make it once.
Picture mapPicture(const MapData& map, int width, int height, const MeshSet* props);
// The same without a file: every model from the generator.
Picture mapPicture(const MapData& map, int width, int height);

// The 256-pixel picture of `map`, painted when its pixels are first read, from its props' file in
// `assets` when that loads (else as without it: the drawn picture, the file named once on
// stderr). `map` and `assets` must outlive the picture.
PictureRef mapPictureOf(const MapData& map, AssetLibrary& assets);
// The picture of each map from the game's assets folder, made once per process and shared.
PictureRef mapPictureOf(const MapData& map);

}  // namespace horde::maps
