// The navigation service without Recast/Detour, for a browser build made where Debian's
// Recast/Detour source cannot be had: no mesh, every agent walks straight at its destination
// (speeding up, braking to its stopping distance, turning its object), with no walls and no
// avoidance. Game logic sees the same service, and NavAgent.cpp is the desktop's own (it calls
// the members StraightImpl.h shares with the Detour crowd); paths are straight lines, so results
// differ from the desktop build wherever a wall stands between an agent and its destination.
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
#include "platform/navigation/straight/StraightImpl.h"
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

Navigation::Impl::Entry* Navigation::Impl::entry(const NavAgent& a) {
    auto it = agents.find(a.creationOrder());
    return it == agents.end() ? nullptr : &it->second;
}

void Navigation::Impl::add(NavAgent& a) {
    agents[a.creationOrder()] = {&a, {}, {}};
    NavAccess::registered(a) = true;
    join(a);
}

void Navigation::Impl::remove(NavAgent& a) {
    leave(a);
    if (Entry* e = entry(a))
        if (RigidBody* b = e->body.get()) b->setDriven(false);
    agents.erase(a.creationOrder());
    NavAccess::registered(a) = false;
}

bool Navigation::Impl::join(NavAgent& a) {
    if (mesh && !NavAccess::stopped(a) && NavAccess::index(a) < 0) NavAccess::index(a) = next++;
    return NavAccess::index(a) >= 0;
}

void Navigation::Impl::leave(NavAgent& a) {
    NavAccess::index(a) = -1;
    if (Entry* e = entry(a)) e->velocity = {};
}

float Navigation::Impl::remaining(const NavAgent& a) const {
    auto& agent = const_cast<NavAgent&>(a);
    if (!NavAccess::hasDestination(agent) || NavAccess::arrived(agent)) return 0;
    return flat(NavAccess::destination(agent) - a.gameObject().position()).magnitude();
}

Vec3 Navigation::Impl::velocity(const NavAgent& a) const {
    auto it = agents.find(a.creationOrder());
    return it == agents.end() ? Vec3{} : it->second.velocity;
}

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

}  // namespace horde
