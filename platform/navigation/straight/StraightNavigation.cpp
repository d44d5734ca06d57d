// The navigation service without Recast/Detour, for a browser build made where Debian's
// Recast/Detour source cannot be had: no mesh, every agent walks straight at its destination
// (speeding up, braking to its stopping distance, turning its object), with no walls and no
// avoidance. Game logic sees the same service; paths are straight lines, so results differ
// from the desktop build wherever a wall stands between an agent and its destination.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/internal/DrivenBody.h"
#include "platform/physics/RigidBody.h"

namespace horde {

namespace {

std::filesystem::path& cacheFolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

Quat turnTowards(Quat current, Vec3 velocity, float maxDegrees) {
    Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.sqrMagnitude() < 0.01f) return current;
    Quat want = Quat::lookRotation(flat);
    float angle = Quat::angle(current, want);
    if (angle <= maxDegrees || angle < 1e-4f) return want;
    return Quat::slerp(current, want, maxDegrees / angle);
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

struct NavAccess {
    static int& index(NavAgent& a) { return a.crowdIndex_; }
    static Vec3& destination(NavAgent& a) { return a.destination_; }
    static bool& hasDestination(NavAgent& a) { return a.hasDestination_; }
    static bool& arrived(NavAgent& a) { return a.arrived_; }
    static bool& stopped(NavAgent& a) { return a.stopped_; }
    static bool& registered(NavAgent& a) { return a.registered_; }
};

struct Navigation::Impl {
    struct Entry {
        NavAgent* agent;
        Ref<RigidBody> body;
        Vec3 velocity;
    };
    std::map<uint64_t, Entry> agents;  // by creation order
    bool mesh = false;
    int next = 0;

    Entry* entry(const NavAgent& a) {
        auto it = agents.find(a.creationOrder());
        return it == agents.end() ? nullptr : &it->second;
    }
    void join(NavAgent& a) {
        if (mesh && !NavAccess::stopped(a)) NavAccess::index(a) = next++;
    }
    void leave(NavAgent& a) {
        NavAccess::index(a) = -1;
        if (Entry* e = entry(a)) e->velocity = {};
    }
};

Navigation::Navigation(World& w) : Service(w), impl_(std::make_unique<Impl>()) {}
Navigation::~Navigation() = default;

void Navigation::setCacheFolder(std::filesystem::path folder) {
    cacheFolderSetting() = std::move(folder);
}
std::filesystem::path Navigation::cacheFolder() { return cacheFolderSetting(); }
void Navigation::forgetKeptMeshes() {}

bool Navigation::build() {
    Impl& m = *impl_;
    std::vector<float> verts;
    std::vector<int> tris;
    world().service<Physics>().staticTriangles(verts, tris, settings_.sourceLayers);
    for (auto& [id, e] : m.agents) m.leave(*e.agent);
    m.mesh = !tris.empty();
    meshSource_ = m.mesh ? MeshSource::Built : MeshSource::None;
    for (auto& [id, e] : m.agents) m.join(*e.agent);
    return m.mesh;
}

bool Navigation::hasMesh() const { return impl_->mesh; }
int Navigation::polygonCount() const { return impl_->mesh ? 1 : 0; }

int Navigation::crowdSize() const {
    int n = 0;
    for (auto& [id, e] : impl_->agents) n += e.agent->isOnNavMesh() ? 1 : 0;
    return n;
}
int Navigation::refusedAgents() const { return 0; }

std::optional<Vec3> Navigation::samplePosition(Vec3 p, float) const {
    if (!impl_->mesh) return std::nullopt;
    return p;
}

std::optional<float> Navigation::pathLength(Vec3 from, Vec3 to) const {
    if (!impl_->mesh) return std::nullopt;
    return distance(from, to);
}

void Navigation::beforeSceneUnload() {
    for (auto& [id, e] : impl_->agents) impl_->leave(*e.agent);
    impl_->mesh = false;
}

void Navigation::advance(float dt) {
    Impl& m = *impl_;
    for (auto& [id, e] : m.agents) {
        NavAgent& a = *e.agent;
        nav_internal::holdDrivenBody(a, e.body);
        if (dt <= 0 || !a.isOnNavMesh()) continue;
        GameObject& o = a.gameObject();
        Vec3 want{};
        if (NavAccess::hasDestination(a) && !NavAccess::arrived(a)) {
            Vec3 to = flat(NavAccess::destination(a) - o.position());
            float left = to.magnitude() - a.stoppingDistance;
            if (left <= 1e-3f) {
                NavAccess::arrived(a) = true;
                e.velocity = {};
                continue;
            }
            // Brakes ahead so that it comes to rest at its stopping distance.
            float speed = std::min(a.speed, std::sqrt(2 * a.acceleration * left) + 0.05f);
            want = to * (speed / to.magnitude());
        }
        Vec3 change = want - e.velocity;
        float most = a.acceleration * dt;
        if (change.magnitude() > most) change = change * (most / change.magnitude());
        e.velocity = e.velocity + change;
        o.setPosition(o.position() + e.velocity * dt);
        if (a.updateRotation)
            o.setRotation(turnTowards(o.rotation(), e.velocity, a.angularSpeed * dt));
    }
}

void NavAgent::onEnable() {
    auto& impl = world().service<Navigation>().impl();
    impl.agents[creationOrder()] = {this, {}, {}};
    registered_ = true;
    impl.join(*this);
}

void NavAgent::onDisable() {
    Navigation* n = world().findService<Navigation>();
    if (!n) return;
    auto& impl = n->impl();
    impl.leave(*this);
    if (auto* e = impl.entry(*this))
        if (RigidBody* b = e->body.get()) b->setDriven(false);
    impl.agents.erase(creationOrder());
    registered_ = false;
}

bool NavAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    if (!registered_) return false;
    return world().service<Navigation>().hasMesh();
}

void NavAgent::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (registered_) world().service<Navigation>().impl().leave(*this);
}

void NavAgent::resume() {
    if (!stopped_) return;
    stopped_ = false;
    if (registered_) world().service<Navigation>().impl().join(*this);
}

float NavAgent::remainingDistance() const {
    if (!registered_ || !hasDestination_ || arrived_) return 0;
    return flat(destination_ - gameObject().position()).magnitude();
}

bool NavAgent::hasPath() const { return crowdIndex_ >= 0 && hasDestination_ && !arrived_; }

Vec3 NavAgent::velocity() const {
    if (crowdIndex_ < 0) return {};
    auto* e = world().service<Navigation>().impl().entry(*this);
    return e ? e->velocity : Vec3{};
}

bool NavAgent::warp(Vec3 p) {
    if (!registered_ || !world().service<Navigation>().hasMesh()) return false;
    gameObject().setPosition(p);
    return true;
}

void NavAgent::hashState(StateHasher& h) const {
    h.add(destination_);
    h.add(stopped_);
    h.add(arrived_);
}

}  // namespace horde
