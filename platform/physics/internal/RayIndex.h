// Engine-private: a flat grid over the parts of every collision object, for ray queries. A shot
// into a thousand zombies after a frame met Bullet's broadphase trees in memory the frame had
// pushed out of the cache (some fifty nodes, nine bodies and their shapes a ray); here a ray
// reads a run of cell starts and, for each part it may meet, one record holding the part's
// box, placement, sizes and layer. Primitives (boxes, spheres, capsules, also as the children
// of a body's compound) are kept inline; anything else (meshes, other shapes) is kept as its
// box and handed to Bullet's own test when the ray reaches it.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/internal/RayPrimitives.h"

namespace horde {

struct Proxy;

namespace physics {

// One part, its first two cache lines holding what a ray reads; the rest is upkeep.
struct alignas(64) RayPart {
    btTransform xf;      // where the primitive stands: its object's pose times its child's
    btVector3 size;      // as PrimitiveKind says
    float lo[3], hi[3];  // world box, a hair larger than the part
    const btCollisionObject* object = nullptr;
    int child = -1;                            // compound child index, or -1
    uint32_t stamp = 0;                        // the last ray that looked at it
    PrimitiveKind kind = PrimitiveKind::None;  // None: Bullet's test of the whole object
    uint8_t up = 1;
    uint8_t layer = 0;
    bool trigger = false;
    bool alive = false;
    bool wide = false;  // too large for the cells: on a list every ray looks at

    Proxy* owner = nullptr;    // the object's proxy, which knows where its parts are
    float regLo[3], regHi[3];  // the box the grid holds it in: lo, hi as built, with room
    // How the grid as built holds it: not at all (0), in the cells (1), on a wide list (2),
    // and with which filters.
    uint8_t registered = 0;
    uint8_t regLayer = 0;
    bool regTrigger = false;
    int16_t cells[4] = {0, 0, 0, 0};  // x0, z0, x1, z1 of the cells holding it
    int spill = -1;                   // its entry on the spill list, or -1
};

// What a cell holds of a part: the box it was entered with and its filters, so that a ray
// passes most parts it need not test without reading their records.
struct CellItem {
    float lo[3], hi[3];
    int part;
    uint8_t layer;
    bool trigger;
};

// The index is exact at all times: a part that comes in, or leaves the box the cells hold it
// in (or changes its filters), goes on the spill list, which every ray tests first, entry by
// entry, with the part's box as it is now. The grid is rebuilt from scratch (about 70 us for a
// thousand zombies) only once the list has grown long: ready() is called by the frame's steps
// (after the physics step and after the crowd's moves) with the short limit and by a ray with
// a longer one, so that a shot fired between frames after a few objects came or moved (a new
// zombie, the player turning) tests those few on the list rather than paying for a rebuild.
class RayIndex {
public:
    // Cells are this wide at least, m; a grid has at most kMaxCells a side.
    static constexpr float kCell = 2.0f;
    static constexpr int kMaxCells = 256;
    // A part is entered in the cells with its box grown by this much, m, so that it may move a
    // little before the grid is rebuilt; a part wider than kWideSpan goes on the wide lists.
    static constexpr float kSlack = 0.15f;
    static constexpr float kWideSpan = 16.0f;
    // The spill list may hold this many parts, or this share of all parts if that is more,
    // before a frame's step rebuilds the grid; a ray allows kRayLeeway times as many.
    static constexpr int kSpillFloor = 16;
    static constexpr int kSpillShare = 32;  // one part in
    static constexpr int kRayLeeway = 4;

    // Takes in (again) the parts of `o` where `o` stands now; called whenever Bullet's object
    // enters the world, moves or changes.
    void put(const btCollisionObject* o);
    // Forgets the parts of `o` (before it leaves the world).
    void drop(const btCollisionObject* o);
    // Rebuilds the grid when the spill list holds more than the frame's limit, times `leeway`.
    void ready(int leeway = 1);
    // Grids built so far (for tests and diagnostics).
    uint64_t builds() const { return builds_; }

    // The grid, for the ray's walk.
    std::vector<RayPart> parts;
    std::vector<int> cellStart;       // nx * nz + 1 offsets into cellItems
    std::vector<CellItem> cellItems;  // cell by cell
    std::vector<int> widePrimitives;  // parts every ray looks at: first these,
    std::vector<int> wideOthers;      // and after the cells, on the ray cut at the nearest hit
    // Parts the grid as built does not hold where they are now (or with their filters now),
    // each with its box and filters as they are now; every ray tests these before the cells.
    std::vector<CellItem> spilled;
    float originX = 0, originZ = 0, cell = kCell;
    int nx = 0, nz = 0;
    uint32_t stamp = 0;
    // A new ray's stamp (the parts' marks are cleared when the count comes round).
    uint32_t nextStamp() {
        if (++stamp == 0) {
            for (RayPart& p : parts) p.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }

private:
    void fill(RayPart& p, const btCollisionObject* o, Proxy* owner, int child,
              const btCollisionShape* shape, const btTransform& xf);
    // Whether the grid as built still holds `p` where it is now.
    bool holds(const RayPart& p) const;
    void cellRange(const float lo[3], const float hi[3], int out[4]) const;

    void spill(int part);
    void build();

    std::vector<int> fillAt_;  // scratch of build()
    int dead_ = 0;
    uint64_t builds_ = 0;
};

}  // namespace physics
}  // namespace horde
