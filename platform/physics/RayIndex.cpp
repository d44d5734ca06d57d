// The ray index's upkeep: parts taken in where their objects stand, those the grid does not
// hold where they are on the spill list, and the grid rebuilt once that list has grown long.
#include "platform/physics/internal/RayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde::physics {

namespace {

// Boxes grow by this much (and this share of their coordinates) so that rounding never cuts
// a grazing hit off.
constexpr float kPad = 1e-3f;
// Float spacing widens with distance from the origin, so the pad does too: at coordinate 5000 it
// is 0.001 + 0.005 = 0.006.
constexpr float kPadShare = 1e-6f;

// The children of a compound made of primitives only, or 0 (any other compound: Bullet's test
// of the whole object).
int primitiveChildren(const btCollisionShape* shape) {
    // The cast is unchecked, so the caller must have seen the compound type first. An empty
    // compound also yields 0 and is treated as a whole object.
    auto* c = static_cast<const btCompoundShape*>(shape);
    btVector3 size;
    int up;
    for (int i = 0; i < c->getNumChildShapes(); ++i)
        if (primitiveOf(c->getChildShape(i), size, up) == PrimitiveKind::None) return 0;
    return c->getNumChildShapes();
}

}  // namespace

// Refreshes what follows from the object's present state. The registration fields and the spill
// slot are left alone, because holds() and put() compare the new box with them afterwards.
void RayIndex::fill(RayPart& p, const btCollisionObject* o, Proxy* owner, int child,
                    const btCollisionShape* shape, const btTransform& xf) {
    p.object = o;
    p.owner = owner;
    p.child = child;
    p.xf = xf;
    p.layer = static_cast<uint8_t>(owner->layer & 31);
    p.trigger = owner->trigger;
    p.alive = true;
    int up = 1;
    p.kind = shape ? primitiveOf(shape, p.size, up) : PrimitiveKind::None;
    p.up = static_cast<uint8_t>(up);
    btVector3 lo, hi;
    if (p.kind == PrimitiveKind::None) {
        // Without a primitive kind the part stands for the whole object, so Bullet's own bounds
        // are used and xf plays no role in the box.
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    } else {
        btVector3 local;
        switch (p.kind) {
            case PrimitiveKind::Box:
                local = p.size;
                break;
            case PrimitiveKind::Capsule:
                local = btVector3(p.size[0], p.size[0], p.size[0]);
                // size[0] is the radius and size[1] half the straight part, added along the
                // capsule's axis only: 0.5 and 0.5 along Y give (0.5, 1, 0.5).
                local[up] += p.size[1];
                break;
            default:
                local = btVector3(p.size[0], p.size[0], p.size[0]);
        }
        // Multiplying by the absolute rotation gives the half extents of the enclosing world box.
        // A half extent of 1 on each axis, turned 45 degrees about Y, becomes about 1.41 in x and
        // z.
        const btMatrix3x3 a = xf.getBasis().absolute();
        const btVector3 e(a[0].dot(local), a[1].dot(local), a[2].dot(local));
        lo = xf.getOrigin() - e;
        hi = xf.getOrigin() + e;
    }
    for (int i = 0; i < 3; ++i) {
        const float pad = kPad + kPadShare * std::max(std::fabs(lo[i]), std::fabs(hi[i]));
        p.lo[i] = lo[i] - pad;
        p.hi[i] = hi[i] + pad;
    }
    // Only x and z count, since the grid has no layers in height. NaN fails both comparisons, so
    // the finite test is what sends such a part to the wide ones.
    p.wide = p.hi[0] - p.lo[0] > kWideSpan || p.hi[2] - p.lo[2] > kWideSpan ||
             !std::isfinite(p.lo[0] + p.hi[0] + p.lo[2] + p.hi[2]);
}

// Serves both for adding an object and for refreshing it after a change. An object's parts lie
// side by side from rayFirst, one per child of an all-primitive compound, otherwise a single one.
void RayIndex::put(const btCollisionObject* o) {
    auto* owner = static_cast<Proxy*>(o->getUserPointer());
    if (!owner) return;
    const btCollisionShape* shape = o->getCollisionShape();
    const bool compound = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
    const int children = compound ? primitiveChildren(shape) : 0;
    const int n = std::max(children, 1);
    // A run cannot grow or shrink in place: going from two children to three abandons the old run
    // and starts a new one at the end.
    if (owner->rayFirst >= 0 && owner->rayCount != n) drop(o);
    if (owner->rayFirst < 0) {
        owner->rayFirst = static_cast<int>(parts.size());
        owner->rayCount = n;
        parts.resize(parts.size() + n);
    }
    for (int i = 0; i < n; ++i) {
        const int at = owner->rayFirst + i;
        // Taken only after the resize above, which may move the storage.
        RayPart& p = parts[static_cast<size_t>(at)];
        if (children > 0) {
            auto* c = static_cast<const btCompoundShape*>(shape);
            fill(p, o, owner, i, c->getChildShape(i),
                 o->getWorldTransform() * c->getChildTransform(i));
        } else {
            // A null shape makes fill() choose kind None, which is how a compound with other
            // children gets tested as a whole.
            fill(p, o, owner, -1, compound ? nullptr : shape, o->getWorldTransform());
        }
        // A part already on the list has its entry updated in place and stays there until the next
        // build(), even if it moves back into its registered box.
        if (p.spill >= 0) {
            CellItem& item = spilled[static_cast<size_t>(p.spill)];
            std::copy(p.lo, p.lo + 3, item.lo);
            std::copy(p.hi, p.hi + 3, item.hi);
            item.layer = p.layer;
            item.trigger = p.trigger;
        } else if (!holds(p)) {
            spill(at);
        }
    }
}

void RayIndex::spill(int part) {
    RayPart& p = parts[static_cast<size_t>(part)];
    // The slot number stays valid because entries are only appended until build() clears the list.
    p.spill = static_cast<int>(spilled.size());
    CellItem item;
    std::copy(p.lo, p.lo + 3, item.lo);
    std::copy(p.hi, p.hi + 3, item.hi);
    item.part = part;
    item.layer = p.layer;
    item.trigger = p.trigger;
    spilled.push_back(item);
}

// Only marks the parts dead. Removing them here would shift the indices that other owners, the
// cells and the spill list hold, so build() closes the gaps. An object that was not put in, or was
// already dropped, is ignored.
void RayIndex::drop(const btCollisionObject* o) {
    auto* owner = static_cast<Proxy*>(o->getUserPointer());
    if (!owner || owner->rayFirst < 0) return;
    for (int i = 0; i < owner->rayCount; ++i) parts[owner->rayFirst + i].alive = false;
    dead_ += owner->rayCount;
    owner->rayFirst = -1;
    owner->rayCount = 0;
}

// Writes the first x, first z, last x and last z cell, both ends included. With origin -10 and
// cell size 4, coordinate 3 falls in cell 3. The grid must have at least one cell each way.
void RayIndex::cellRange(const float lo[3], const float hi[3], int out[4]) const {
    const float inv = 1 / cell;
    auto at = [inv](float v, float origin, int n) {
        const float c = std::floor((v - origin) * inv);
        // Clamping happens before the conversion, as turning an out-of-range float into an int is
        // undefined. NaN fails the first test and lands in cell 0.
        return c >= 0 ? (c < static_cast<float>(n) ? static_cast<int>(c) : n - 1) : 0;
    };
    out[0] = at(lo[0], originX, nx);
    out[1] = at(lo[2], originZ, nz);
    out[2] = at(hi[0], originX, nx);
    out[3] = at(hi[2], originZ, nz);
}

// Tells whether the last build() still covers the part. registered is 0 for not taken in, 1 for
// the cells and 2 for the wide lists. The cells keep copies of layer and trigger, so a change in
// either makes the entry stale.
bool RayIndex::holds(const RayPart& p) const {
    if (p.registered == 0 || p.layer != p.regLayer || p.trigger != p.regTrigger) return false;
    // The wide lists store no box, so a wide part may move freely; one that changes between wide
    // and small has to be spilled.
    if (p.registered == 2 || p.wide) return p.registered == 2 && p.wide;
    for (int i = 0; i < 3; ++i)
        if (!(p.lo[i] >= p.regLo[i] && p.hi[i] <= p.regHi[i])) return false;
    return true;
}

// The limit grows with the number of parts, with a fixed floor for small scenes. A leeway of 4
// lets the list get four times as long before a rebuild, and values below 1 count as 1.
void RayIndex::ready(int leeway) {
    const size_t limit =
        static_cast<size_t>(std::max<size_t>(kSpillFloor, parts.size() / kSpillShare) *
                            static_cast<size_t>(std::max(leeway, 1)));
    if (spilled.size() > limit) build();
}

// Renumbers the parts, sizes the grid, then fills it in two passes: one counts the entries per
// cell, the other writes them. Part indices taken earlier are no longer valid afterwards.
void RayIndex::build() {
    ++builds_;
    spilled.clear();
    // Close the gaps the dropped objects left.
    if (dead_ > 0) {
        size_t keep = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].alive) continue;
            // keep never passes i, so no unread part is overwritten, and the order is kept, so
            // each object's run stays together.
            if (keep != i) parts[keep] = parts[i];
            RayPart& p = parts[keep];
            // Child 0 or -1 marks the start of a run, so the owner is updated once. The owner is
            // written through here, so a proxy must outlive its live parts.
            if (p.child <= 0) p.owner->rayFirst = static_cast<int>(keep);
            ++keep;
        }
        parts.resize(keep);
        dead_ = 0;
    }
    // The grid's extent: every part small enough for the cells, with room to move.
    float lx = std::numeric_limits<float>::max(), lz = lx, hx = -lx, hz = -lx;
    for (RayPart& p : parts) {
        if (p.wide) continue;
        for (int i = 0; i < 3; ++i) {
            // The slack is what holds() checks against: a part can drift this far each way without
            // being spilled.
            p.regLo[i] = p.lo[i] - kSlack;
            p.regHi[i] = p.hi[i] + kSlack;
        }
        lx = std::min(lx, p.regLo[0]);
        lz = std::min(lz, p.regLo[2]);
        hx = std::max(hx, p.regHi[0]);
        hz = std::max(hz, p.regHi[2]);
    }
    widePrimitives.clear();
    wideOthers.clear();
    // The bounds start out inverted, so lx > hx means no part was small enough. Two finite bounds
    // can still differ by more than a float holds, hence the test on the differences.
    if (lx > hx || !std::isfinite(hx - lx) || !std::isfinite(hz - lz)) {
        nx = nz = 0;  // nothing for the cells, or no grid spans it: every part on the lists
        for (RayPart& p : parts) p.wide = true;
    } else {
        // Cells widen when the extent would need more than kMaxCells of them. The extra cell below
        // takes in the far edge, where the division comes out at exactly kMaxCells.
        cell = std::max({kCell, (hx - lx) / kMaxCells, (hz - lz) / kMaxCells});
        originX = lx;
        originZ = lz;
        nx = std::clamp(static_cast<int>((hx - lx) / cell) + 1, 1, kMaxCells + 1);
        nz = std::clamp(static_cast<int>((hz - lz) / cell) + 1, 1, kMaxCells + 1);
    }
    // One slot longer than the cell count, with each cell counted one slot ahead. Counts 2, 0, 3
    // are stored as 0, 2, 0, 3 and sum up to 0, 2, 2, 5, so the third cell owns items 2 to 4.
    cellStart.assign(static_cast<size_t>(nx) * nz + 1, 0);
    int r[4];
    for (size_t i = 0; i < parts.size(); ++i) {
        RayPart& p = parts[i];
        p.stamp = 0;
        p.spill = -1;
        p.registered = p.wide ? 2 : 1;
        p.regLayer = p.layer;
        p.regTrigger = p.trigger;
        if (p.wide) {
            (p.kind == PrimitiveKind::None ? wideOthers : widePrimitives)
                .push_back(static_cast<int>(i));
            continue;
        }
        cellRange(p.regLo, p.regHi, r);
        // The range is stored so that the second pass visits the very cells counted here; any
        // difference would write into a neighbour's items. Cell numbers must fit in 16 bits, which
        // bounds kMaxCells.
        for (int k = 0; k < 4; ++k) p.cells[k] = static_cast<int16_t>(r[k]);
        for (int z = r[1]; z <= r[3]; ++z)
            for (int x = r[0]; x <= r[2]; ++x) ++cellStart[static_cast<size_t>(z) * nx + x + 1];
    }
    stamp = 0;
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    cellItems.resize(static_cast<size_t>(cellStart.back()));
    // The next free slot of each cell, kept apart so that cellStart itself is not disturbed. The
    // final total is left out as it belongs to no cell.
    fillAt_.assign(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        const RayPart& p = parts[i];
        if (p.wide) continue;
        CellItem item;
        for (int k = 0; k < 3; ++k) {
            // Cells get the box with slack, which stays true while the part moves inside it; spill
            // entries carry the current box instead.
            item.lo[k] = p.regLo[k];
            item.hi[k] = p.regHi[k];
        }
        item.part = static_cast<int>(i);
        item.layer = p.layer;
        item.trigger = p.trigger;
        for (int z = p.cells[1]; z <= p.cells[3]; ++z)
            for (int x = p.cells[0]; x <= p.cells[2]; ++x)
                cellItems[static_cast<size_t>(fillAt_[static_cast<size_t>(z) * nx + x]++)] = item;
    }
}

}  // namespace horde::physics
