// The navigation service: a navigation mesh built from the scene's static colliders, and the crowd
// on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "platform/physics/Physics.h"

namespace horde {

class NavAgent;

// Per-scene build values. The scene's builder sets them (they stay until set again); the mesh
// is rebuilt when a scene has been built.
struct NavMeshSettings {
    float agentRadius = 0.5f;             // m: walls are kept this far from the walkable area
    float agentHeight = 2.0f;             // m: lower gaps are not walkable
    float agentMaxClimb = 0.4f;           // m: highest step between walkable spans
    float agentMaxSlope = 45;             // degrees
    float cellSize = 0.3f;                // m, horizontal resolution
    float cellHeight = 0.2f;              // m, vertical resolution
    LayerMask sourceLayers = kAllLayers;  // static colliders on these layers shape the mesh
};

// One per world, reached by world.service<Navigation>(). The mesh comes from the solid colliders
// with no rigid body (ground walkable, everything else an obstacle) when a scene has been built,
// or on build(). Step 7 of the frame: every agent that has a destination moves on the mesh with
// its speed and acceleration, steering around the others (DetourCrowd), and its object's
// position (and, if it wants, rotation) follows. A rigid body on an agent's object follows the
// object as a kinematic body while the agent is enabled.
//
// The crowd holds kMaxAgents agents (its places start at 128 and double as agents come, each
// agent moving over where it is, with its velocity). An agent that comes when it is full is
// refused: it stands where it is, off the mesh, until a place frees (it then joins, in creation
// order), and the first refusal in a world says so on stderr. The crowd's moves of a frame are
// in the physics world when its step ends (rays and overlaps see the zombies where they are).
//
// Far agents steer less often: an agent whose destination is more than farSteeringDistance()
// away (straight line, as of its last update) is one of the far agents, split into
// farSteeringEvery() groups in the order the agents came; each frame the crowd updates the near
// agents by the frame time and one group of far agents by the time since that group's last
// update, so a far agent steers once every farSteeringEvery() frames and its object goes on
// along its velocity in between. Whether an agent is far is decided again at each of its
// group's updates. Near agents steer every frame and far ones take no share of the crowd's
// path shortening (topology optimisation) whether far steering is on or off
// (setFarSteering(d, 1)), so near agents out of reach of far ones move the same either way: a
// zombie close to the player it chases fights as it would with every zombie steering each
// frame. A run stays the same for a seed.
//
// A mesh is built once per map data: the static triangles and the build values are hashed, and
// a later build of the same key takes the kept mesh instead, from memory (for the process) or
// from a file in the cache folder (across runs). The file is read with a size bound and checked
// (header, checksum, every index of the mesh); a missing or damaged one is built again and
// written anew. The kept mesh is the same bytes as a fresh build, so runs agree either way.
// Cost: build about 60 ms for a 100 m x 100 m map at 0.3 m cells, a kept mesh well under 1 ms;
// a crowd frame about 2 µs an agent, about the same from 100 to 2,048 agents.
class Navigation : public Service {
public:
    static constexpr int kPhase = 200;
    static constexpr int kMaxAgents = 2048;
    static constexpr float kFarSteeringDistance = 10;  // m
    static constexpr int kFarSteeringEvery = 4;        // frames

    // Where meshes are kept across runs, one file each (navmesh-<key>.bin); empty (the
    // default) keeps them in memory for the process only. The game sets it once at start-up.
    static void setCacheFolder(std::filesystem::path folder);
    static std::filesystem::path cacheFolder();
    // Drops the meshes kept in memory (their files stay), as a new process starts.
    static void forgetKeptMeshes();
    enum class MeshSource { None, Built, Memory, Disk };

    explicit Navigation(World& world);
    ~Navigation() override;
    int phase() const override { return kPhase; }

    void setSettings(const NavMeshSettings& s) { settings_ = s; }
    const NavMeshSettings& settings() const { return settings_; }

    // Far steering (above): agents farther than `distance` metres from their destination steer
    // once every `everyFrames` frames (1: every agent every frame). A change starts every agent
    // afresh as a near one. Defaults: 10 m, 4 frames.
    void setFarSteering(float distance, int everyFrames);
    float farSteeringDistance() const { return farDistance_; }
    int farSteeringEvery() const { return farEvery_; }
    int farAgents() const;  // agents steering as far ones now

    // Builds the mesh from the physics world's static colliders now; agents are placed on it
    // again. False when there is nothing walkable (every agent then stands still).
    bool build();
    bool hasMesh() const;
    int polygonCount() const;
    // Off: this world's builds neither take nor keep a kept mesh (on by default).
    void setUseMeshCache(bool on) { useMeshCache_ = on; }
    // Where the current mesh came from: built now, or kept in memory or on disk.
    MeshSource meshSource() const { return meshSource_; }
    int crowdSize() const;      // agents moving on the mesh now
    int refusedAgents() const;  // agents waiting for a place in the full crowd
    // The nearest point of the mesh within maxDistance of p (horizontally and vertically).
    std::optional<Vec3> samplePosition(Vec3 p, float maxDistance) const;
    // Length of the shortest path over the mesh between two points, or nothing when there is
    // no path (or a point is off the mesh).
    std::optional<float> pathLength(Vec3 from, Vec3 to) const;

    void advance(float dt) override;
    void sceneBuilt() override { build(); }
    void beforeSceneUnload() override;

    // Engine-private.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    NavMeshSettings settings_;
    std::unique_ptr<Impl> impl_;
    bool useMeshCache_ = true;
    MeshSource meshSource_ = MeshSource::None;
    float farDistance_ = kFarSteeringDistance;
    int farEvery_ = kFarSteeringEvery;
};

}  // namespace horde
