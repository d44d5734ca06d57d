// The benchmarks' 100 m x 100 m map: a 20,000-triangle rolling ground and 40 box obstacles in
// five columns (x = -40, -20, 0, 20, 40), on the map geometry layer; where a horde starts on it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "scenes/maps/MapData.h"

namespace horde::bench {

// Health put back on the player before each frame: more than a whole horde's blows in one
// frame take, so the death panel never opens inside a measured frame.
constexpr float kHealthKeptUp = 1e6f;

// Height of the rolling ground at (x, z).
inline float groundHeight(float x, float z) {
    return 0.4f * std::sin((x + 50) * 0.21f) * std::cos((z + 50) * 0.17f);
}

inline void buildObstacleMap(World& w) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = 100;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x - 50.0f, groundHeight(x - 50.0f, z - 50.0f), z - 50.0f});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    GameObject& ground = w.createObject("Ground");
    ground.layer = maps::kGeometryLayer;
    ground.addComponent<MeshCollider>(std::move(v), std::move(idx));
    for (int i = 0; i < 40; ++i) {
        GameObject& o = w.createObject("Block" + std::to_string(i));
        o.layer = maps::kGeometryLayer;
        o.setPosition({-40.0f + 20.0f * (i % 5), 1, -42.0f + 12.0f * (i / 5) + 3.0f * (i % 2)});
        o.setRotation(Quat::euler(0, 23.0f * i, 0));
        o.addComponent<BoxCollider>(Vec3{4, 3, 1.5f});
    }
}

// Zombie i of a horde of n: spread evenly over the four corridors x = -30, -10, 10, 30 (16 m
// wide between the block columns), taking them in turn: per corridor `lanes` lanes 1.4 m apart
// about its middle and rows along z from -36 to 36, at most 3 m apart. 100 zombies are four
// lines of 25, 3 m apart; 1,000 are 9 lanes of 28 rows; 2,000 are 9 lanes of 56, 1.3 m apart.
inline Vec3 hordeStart(int i, int n) {
    const float xs[4] = {-30, -10, 10, 30};
    const int perCorridor = (n + 3) / 4;
    const int lanes = std::min(9, (perCorridor + 24) / 25);
    const int rows = (perCorridor + lanes - 1) / lanes;
    const int slot = i / 4, lane = slot % lanes, row = slot / lanes;
    const float x =
        xs[i % 4] + 1.4f * (static_cast<float>(lane) - 0.5f * static_cast<float>(lanes - 1));
    const float z = -36.0f + (rows > 1 ? std::min(3.0f, 72.0f / static_cast<float>(rows - 1)) *
                                             static_cast<float>(row)
                                       : 0.0f);
    return {x, groundHeight(x, z), z};
}

}  // namespace horde::bench
