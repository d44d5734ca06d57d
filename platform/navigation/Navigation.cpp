// The navigation service: Recast builds the mesh from static colliders, DetourCrowd moves the
// agents.
#include "platform/navigation/Navigation.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/internal/DrivenBody.h"
#include "platform/navigation/internal/MeshCache.h"
#include "platform/navigation/internal/NavigationImpl.h"

namespace horde {

namespace {

constexpr unsigned short kWalkable = 1;  // poly flag of every walkable polygon

// The crowd's neighbour grid is made for agents of this radius (cells of three times it):
// cells about as wide as a zombie's reach keep a neighbour query to the agents around it, where
// cells sized for giants hand it the first 32 of a dense crowd in scan order instead of the
// nearest. Wider agents still work (they cover more cells).
constexpr float kGridAgentRadius = 0.6f;  // m
// Neighbour agents and walls within this many radii take part in an agent's avoidance and
// separation (1.6 m for a zombie of 0.4 m, 2.2 m for the widest).
constexpr float kQueryRadii = 4;
// The crowd starts with this many places (or the next power of two above the agents waiting
// for the mesh) and doubles them when full, up to kMaxAgents: each of its updates walks every
// place, so a small crowd does not pay for 2,048.
constexpr int kFirstPlaces = 128;
// An agent looks for a straighter way along its path (a visibility ray ahead) every this many
// frames, in turn by creation order; far agents at each of their updates.
constexpr uint64_t kShortcutEvery = 4;

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Turns an agent's velocity into the rotation of its object, at most `maxDegrees` at a time.
Quat turnTowards(Quat current, Vec3 velocity, float maxDegrees) {
    Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.sqrMagnitude() < 0.01f) return current;
    Quat want = Quat::lookRotation(flat);
    float angle = Quat::angle(current, want);
    if (angle <= maxDegrees || angle < 1e-4f) return want;
    return Quat::slerp(current, want, maxDegrees / angle);
}

// The version of the recipe below (buildTile and its fixed values): part of every mesh's key,
// so that a change to the recipe never picks up a mesh kept from the old one. Raise it with
// any such change.
constexpr uint32_t kRecipe = 1;

navcache::Key meshKey(const NavMeshSettings& s, const std::vector<float>& verts,
                      const std::vector<int>& tris) {
    navcache::Hasher h;
    h.add(kRecipe);
    h.add(DT_NAVMESH_VERSION);
    for (float f :
         {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        h.add(f);
    h.add(s.sourceLayers);
    h.add(verts.size());
    h.bytes(verts.data(), verts.size() * sizeof(float));
    h.add(tris.size());
    h.bytes(tris.data(), tris.size() * sizeof(int));
    return h.value();
}

// Recast's whole build from the triangles to Detour's tile data; nothing when there is nothing
// walkable or the build fails (said on stderr).
std::optional<std::vector<unsigned char>> buildTile(const NavMeshSettings& s,
                                                    const std::vector<float>& verts,
                                                    const std::vector<int>& tris) {
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Walkable by slope whatever the winding: the mesh data need not agree on a face order.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    const float cosSlope = std::cos(cfg.walkableSlopeAngle * kDeg2Rad);
    for (int i = 0; i < nt; ++i) {
        const float* a = &verts[tris[i * 3] * 3];
        const float* b = &verts[tris[i * 3 + 1] * 3];
        const float* c = &verts[tris[i * 3 + 2] * 3];
        Vec3 n = cross(Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                       Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        float len = n.magnitude();
        if (len > 0 && std::fabs(n.y) / len > cosSlope) areas[i] = RC_WALKABLE_AREA;
    }
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf,
                              cfg.walkableClimb)) {
        logError("navigation mesh: the level geometry could not be rasterised");
        return std::nullopt;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    bool ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
              rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
              rcBuildDistanceField(&ctx, *chf) &&
              rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
              rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
              rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
              rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                    cfg.detailSampleMaxError, *dmesh);
    if (!ok || pmesh->npolys == 0) {
        if (!ok) logError("navigation mesh: the build failed");
        return std::nullopt;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        logError("navigation mesh: too many vertices for one mesh; use larger cells");
        return std::nullopt;
    }
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

Navigation::MeshSource sourceOf(navcache::Source s) {
    switch (s) {
        case navcache::Source::Built:
            return Navigation::MeshSource::Built;
        case navcache::Source::Memory:
            return Navigation::MeshSource::Memory;
        case navcache::Source::Disk:
            return Navigation::MeshSource::Disk;
        case navcache::Source::None:
            break;
    }
    return Navigation::MeshSource::None;
}

}  // namespace

Navigation::Impl::~Impl() { release(); }

void Navigation::Impl::release() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    places = 0;
    for (auto& [id, e] : agents) {
        NavAccess::index(*e.agent) = -1;
        e.refused = false;
    }
    inCrowd = 0;
    refused = 0;
}

bool Navigation::Impl::adopt(const std::vector<unsigned char>& tile) {
    const int size = static_cast<int>(tile.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return false;
    std::copy(tile.begin(), tile.end(), data);
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!mesh || !query || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        release();
        return false;
    }
    int want = kFirstPlaces;
    while (want < kMaxAgents && want < static_cast<int>(agents.size())) want *= 2;
    if (dtStatusFailed(query->init(mesh, 4096)) || !(crowd = makeCrowd(want))) {
        release();
        return false;
    }
    places = want;
    return true;
}

dtCrowd* Navigation::Impl::makeCrowd(int n) const {
    dtCrowd* c = dtAllocCrowd();
    if (!c || !c->init(n, kGridAgentRadius, mesh)) {
        dtFreeCrowd(c);
        return nullptr;
    }
    // Avoidance: the low sampling pattern (11 velocities), the usual choice for crowds.
    dtObstacleAvoidanceParams oa = *c->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    c->setObstacleAvoidanceParams(0, &oa);
    *c->getEditableFilter(0) = filter;
    return c;
}

bool Navigation::Impl::grow() {
    if (!crowd || places >= kMaxAgents) return false;
    const int want = std::min(kMaxAgents, places * 2);
    dtCrowd* next = makeCrowd(want);
    if (!next) return false;
    // In creation order, as they first joined; far agents keep their turn and lag.
    for (auto& [id, e] : agents) {
        NavAgent& a = *e.agent;
        int& idx = NavAccess::index(a);
        if (idx < 0) continue;
        const dtCrowdAgent* old = crowd->getAgent(idx);
        dtCrowdAgentParams prm = old->params;
        idx = next->addAgent(old->npos, &prm);
        if (idx < 0) continue;  // cannot happen: the new crowd is larger
        dtCrowdAgent* ag = next->getEditableAgent(idx);
        dtVcopy(ag->vel, old->vel);
        dtVcopy(ag->nvel, old->nvel);
        dtVcopy(ag->dvel, old->dvel);
    }
    dtFreeCrowd(crowd);
    crowd = next;
    places = want;
    for (auto& [id, e] : agents)
        if (NavAccess::index(*e.agent) >= 0 && NavAccess::hasDestination(*e.agent) &&
            !NavAccess::arrived(*e.agent))
            request(*e.agent);
    return true;
}

bool Navigation::Impl::nearest(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& at) const {
    if (!query) return false;
    float c[3] = {p.x, p.y, p.z}, e[3] = {extents.x, extents.y, extents.z}, out[3];
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, out)) || !ref) return false;
    at = {out[0], out[1], out[2]};
    return true;
}

void Navigation::Impl::params(const NavAgent& a, dtCrowdAgentParams& p) const {
    p = {};
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * kQueryRadii;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    // The path shortcuts (DT_CROWD_OPTIMIZE_VIS, DT_CROWD_OPTIMIZE_TOPO) are switched by
    // advance(), frame by frame.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
}

bool Navigation::Impl::join(NavAgent& a) {
    if (!crowd || NavAccess::index(a) >= 0 || NavAccess::stopped(a))
        return NavAccess::index(a) >= 0;
    dtPolyRef ref;
    Vec3 at;
    Vec3 p = a.gameObject().position();
    if (!nearest(p, {2, 4, 2}, ref, at)) return false;
    dtCrowdAgentParams prm;
    params(a, prm);
    float pos[3] = {at.x, at.y, at.z};
    int idx = crowd->addAgent(pos, &prm);
    if (idx < 0 && grow()) idx = crowd->addAgent(pos, &prm);
    if (idx < 0) {  // every place is taken
        if (auto it = agents.find(a.creationOrder()); it != agents.end())
            setRefused(it->second, true);
        if (!refusalSaid) {
            refusalSaid = true;
            logError("navigation: the crowd is full (" + std::to_string(kMaxAgents) +
                     " agents); \"" + a.gameObject().name +
                     "\" and any later ones stand still until agents leave");
        }
        return false;
    }
    ++inCrowd;
    if (auto it = agents.find(a.creationOrder()); it != agents.end()) {
        setRefused(it->second, false);
        it->second.far = false;  // placed afresh: up to date, steering as a near one
    }
    NavAccess::index(a) = idx;
    a.gameObject().setPosition(at);
    NavAccess::written(a) = a.gameObject().position();
    if (NavAccess::hasDestination(a) && !NavAccess::arrived(a)) request(a);
    return true;
}

void Navigation::Impl::leave(NavAgent& a) {
    int& idx = NavAccess::index(a);
    if (idx >= 0 && crowd) {
        crowd->removeAgent(idx);
        --inCrowd;
    }
    idx = -1;
}

void Navigation::Impl::setRefused(Entry& e, bool on) {
    if (e.refused == on) return;
    e.refused = on;
    refused += on ? 1 : -1;
}

void Navigation::Impl::admitWaiting() {
    if (!crowd || refused == 0 || inCrowd >= kMaxAgents) return;
    for (auto& [id, e] : agents) {
        if (inCrowd >= kMaxAgents) break;
        if (!e.refused) continue;
        setRefused(e, false);
        join(*e.agent);  // refused again if the place went meanwhile
    }
}

bool Navigation::Impl::request(NavAgent& a) {
    int idx = NavAccess::index(a);
    if (idx < 0) return false;
    dtPolyRef ref;
    Vec3 at;
    if (!nearest(NavAccess::destination(a), {2, 4, 2}, ref, at)) return false;
    float t[3] = {at.x, at.y, at.z};
    return crowd->requestMoveTarget(idx, ref, t);
}

void Navigation::Impl::add(NavAgent& a) {
    Entry& e = agents[a.creationOrder()];
    e = Entry{&a, {}};
    e.turn = nextTurn++;
    bodiesUnseen = true;
    NavAccess::registered(a) = true;
    join(a);
}

void Navigation::Impl::remove(NavAgent& a) {
    leave(a);
    auto it = agents.find(a.creationOrder());
    if (it != agents.end()) {
        if (RigidBody* b = it->second.body.get()) b->setDriven(false);
        setRefused(it->second, false);
        agents.erase(it);
    }
    NavAccess::registered(a) = false;
}

float Navigation::Impl::remaining(const NavAgent& a) const {
    int idx = a.isOnNavMesh() ? NavAccess::index(const_cast<NavAgent&>(a)) : -1;
    if (idx < 0 || !NavAccess::hasDestination(const_cast<NavAgent&>(a)) ||
        NavAccess::arrived(const_cast<NavAgent&>(a)))
        return 0;
    const dtCrowdAgent* ag = crowd->getAgent(idx);
    auto v = [](const float* f) { return Vec3{f[0], f[1], f[2]}; };
    Vec3 pos = v(ag->npos);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
        return distance(pos, v(ag->targetPos));
    float sum = 0;
    Vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = v(&ag->cornerVerts[i * 3]);
        sum += distance(prev, c);
        prev = c;
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        sum += distance(prev, v(ag->targetPos));
    return sum;
}

// --- the service -------------------------------------------------------------------------------

Navigation::Navigation(World& w) : Service(w), impl_(std::make_unique<Impl>(*this)) {
    impl_->filter.setIncludeFlags(kWalkable);
    impl_->filter.setExcludeFlags(0);
}

Navigation::~Navigation() = default;

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }

int Navigation::polygonCount() const {
    if (!impl_->mesh) return 0;
    const dtNavMesh& m = *impl_->mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

void Navigation::beforeSceneUnload() {
    for (auto& [id, e] : impl_->agents) impl_->leave(*e.agent);
    impl_->release();
}

bool Navigation::build() {
    Impl& m = *impl_;
    for (auto& [id, e] : m.agents) m.leave(*e.agent);
    m.release();
    meshSource_ = MeshSource::None;

    std::vector<float> verts;
    std::vector<int> tris;
    world().service<Physics>().staticTriangles(verts, tris, settings_.sourceLayers);
    if (tris.empty()) return false;

    const navcache::Key key = meshKey(settings_, verts, tris);
    navcache::Source from = navcache::Source::None;
    navcache::Blob tile = useMeshCache_ ? navcache::find(key, from) : nullptr;
    if (tile && !m.adopt(*tile)) tile = nullptr;  // Detour refused a kept mesh: build it afresh
    if (!tile) {
        auto fresh = buildTile(settings_, verts, tris);
        if (!fresh) return false;
        tile = std::make_shared<const std::vector<unsigned char>>(std::move(*fresh));
        if (!m.adopt(*tile)) return false;
        from = navcache::Source::Built;
        if (useMeshCache_) navcache::keep(key, tile);
    }
    meshSource_ = sourceOf(from);
    for (auto& [id, e] : m.agents) m.join(*e.agent);
    return true;
}

void Navigation::setCacheFolder(std::filesystem::path folder) {
    navcache::setFolder(std::move(folder));
}
std::filesystem::path Navigation::cacheFolder() { return navcache::folder(); }
void Navigation::forgetKeptMeshes() { navcache::forgetInMemory(); }
int Navigation::crowdSize() const { return impl_->inCrowd; }
int Navigation::refusedAgents() const { return impl_->refused; }

std::optional<Vec3> Navigation::samplePosition(Vec3 p, float maxDistance) const {
    dtPolyRef ref;
    Vec3 at;
    if (!impl_->nearest(p, {maxDistance, maxDistance, maxDistance}, ref, at)) return std::nullopt;
    if (distance(at, p) > maxDistance) return std::nullopt;
    return at;
}

std::optional<float> Navigation::pathLength(Vec3 from, Vec3 to) const {
    Impl& m = *impl_;
    dtPolyRef a, b;
    Vec3 pa, pb;
    if (!m.nearest(from, {2, 4, 2}, a, pa) || !m.nearest(to, {2, 4, 2}, b, pb)) return std::nullopt;
    constexpr int kMax = 512;
    dtPolyRef path[kMax];
    int n = 0;
    float s[3] = {pa.x, pa.y, pa.z}, e[3] = {pb.x, pb.y, pb.z};
    if (dtStatusFailed(m.query->findPath(a, b, s, e, &m.filter, path, &n, kMax)) || n == 0 ||
        path[n - 1] != b)
        return std::nullopt;
    float straight[kMax * 3];
    int ns = 0;
    m.query->findStraightPath(s, e, path, n, straight, nullptr, nullptr, &ns, kMax);
    float len = 0;
    for (int i = 1; i < ns; ++i)
        len += distance(Vec3{straight[i * 3 - 3], straight[i * 3 - 2], straight[i * 3 - 1]},
                        Vec3{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return len;
}

void Navigation::setFarSteering(float distance, int everyFrames) {
    farDistance_ = std::max(0.0f, distance);
    farEvery_ = std::clamp(everyFrames, 1, 64);
    for (auto& [id, e] : impl_->agents) e.far = false;
    impl_->groupLag.assign(static_cast<size_t>(farEvery_), 0.0f);
}

int Navigation::farAgents() const {
    int n = 0;
    for (const auto& [id, e] : impl_->agents) n += e.far && NavAccess::index(*e.agent) >= 0;
    return n;
}

template <class Pick>
void Navigation::Impl::updateOnly(float dt, Pick steers) {
    // Held out as DT_CROWDAGENT_STATE_INVALID for the one call: the crowd skips such agents in
    // every step of its update (they make no requests, do not move, are not pushed) but keeps
    // them in its neighbour grid, so the others still steer around them.
    parked.clear();
    for (auto& [id, e] : agents) {
        const int idx = NavAccess::index(*e.agent);
        if (idx < 0) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        if (steers(e)) {
            e.steered = true;
        } else if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
            ag->state = DT_CROWDAGENT_STATE_INVALID;
            parked.push_back(idx);
        }
    }
    crowd->update(dt, nullptr);
    for (int idx : parked) crowd->getEditableAgent(idx)->state = DT_CROWDAGENT_STATE_WALKING;
}

void Navigation::advance(float dt) {
    Impl& m = *impl_;
    if (m.agents.empty()) return;
    m.admitWaiting();
    const uint64_t every = static_cast<uint64_t>(farEvery_);
    if (m.groupLag.size() != every) m.groupLag.assign(every, 0.0f);
    const uint64_t frame = m.frame++;
    const uint64_t due = frame % every;  // the group of far agents that steers in this frame
    bool anyFar = false;
    Physics* physics = world().findService<Physics>();
    const uint64_t bodyChanges = physics ? physics->bodyChanges() : 0;
    const bool lookAtBodies = m.bodiesUnseen || bodyChanges != m.seenBodyChanges;
    m.seenBodyChanges = bodyChanges;
    m.bodiesUnseen = false;
    // Bodies follow their agents; teleported objects warp; motion values are taken afresh.
    for (auto& [id, e] : m.agents) {
        NavAgent& a = *e.agent;
        e.steered = false;
        // The body it drove is still the object's first while it lives; only a lost or
        // switched-off one sends it looking again. Bodies are looked at only when one came or
        // went in the physics world, or an agent came.
        if (lookAtBodies) nav_internal::holdDrivenBody(a, e.body);
        if (!m.crowd) continue;
        int idx = NavAccess::index(a);
        if (idx < 0) continue;
        if (a.gameObject().position() != NavAccess::written(a)) {
            m.leave(a);
            m.join(a);
            idx = NavAccess::index(a);
            if (idx < 0) continue;
        }
        anyFar = anyFar || e.far;
        dtCrowdAgentParams p;
        m.params(a, p);
        // Brakes ahead so that it comes to rest at its stopping distance.
        if (NavAccess::hasDestination(a) && !NavAccess::arrived(a)) {
            float left = std::max(0.0f, m.remaining(a) - a.stoppingDistance);
            p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2 * p.maxAcceleration * left) + 0.05f);
        }
        if (e.far)
            p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;  // at each of its updates
        else if ((frame + e.turn) % kShortcutEvery == 0)
            p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        if (!e.far) p.updateFlags |= DT_CROWD_OPTIMIZE_TOPO;
        const dtCrowdAgentParams& cur = m.crowd->getAgent(idx)->params;
        if (p.maxSpeed != cur.maxSpeed || p.maxAcceleration != cur.maxAcceleration ||
            p.radius != cur.radius || p.height != cur.height || p.updateFlags != cur.updateFlags ||
            p.collisionQueryRange != cur.collisionQueryRange)
            m.crowd->updateAgentParameters(idx, &p);
    }
    if (!m.crowd || dt <= 0) return;
    for (float& lag : m.groupLag) lag += dt;
    const float dueLag = m.groupLag[due];
    m.groupLag[due] = 0;
    if (every > 1 && anyFar) {
        m.updateOnly(dt, [](const Impl::Entry& e) { return !e.far; });
        bool dueFar = false;
        for (auto& [id, e] : m.agents) dueFar = dueFar || (e.far && e.turn % every == due);
        if (dueFar)
            m.updateOnly(dueLag,
                         [&](const Impl::Entry& e) { return e.far && e.turn % every == due; });
    } else {
        m.crowd->update(dt, nullptr);
        for (auto& [id, e] : m.agents) e.steered = true;
    }
    for (auto& [id, e] : m.agents) {
        NavAgent& a = *e.agent;
        int idx = NavAccess::index(a);
        if (idx < 0) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(idx);
        GameObject& o = a.gameObject();
        Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
        // A far agent between its updates goes on along its velocity from where the crowd
        // last put it.
        if (!e.steered) at += Vec3{ag->vel[0], 0, ag->vel[2]} * m.groupLag[e.turn % every];
        o.setPosition(at);
        if (a.updateRotation)
            o.setRotation(turnTowards(o.rotation(), {ag->vel[0], ag->vel[1], ag->vel[2]},
                                      a.angularSpeed * dt));
        NavAccess::written(a) = o.position();
        if (!e.steered) continue;
        if (NavAccess::hasDestination(a) && !NavAccess::arrived(a) &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            m.remaining(a) <= std::max(a.stoppingDistance, 1e-3f)) {
            NavAccess::arrived(a) = true;
            m.crowd->resetMoveTarget(idx);
            dtCrowdAgent* ed = m.crowd->getEditableAgent(idx);
            dtVset(ed->vel, 0, 0, 0);
            dtVset(ed->nvel, 0, 0, 0);
            dtVset(ed->dvel, 0, 0, 0);
        }
        // Near or far from here until its group's next update.
        if (e.turn % every == due)
            e.far = NavAccess::hasDestination(a) && !NavAccess::arrived(a) &&
                    distance(o.position(), NavAccess::destination(a)) > farDistance_;
    }
    // The crowd's moves reach the physics world now, not at the next query or step.
    if (physics) physics->syncTransforms();
}

}  // namespace horde
