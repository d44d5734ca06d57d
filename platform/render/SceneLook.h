// A scene's light and surfaces as the window draws them: sky, sun, ambient, fog and the
// materials that MeshRenderers name. Engine state only; headless runs ignore it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace horde {

// The surface patterns the renderer makes for itself (no files): each a detail pattern with
// its relief, repeated over the world in world space.
enum class SurfacePattern {
    Plain,
    Sand,
    Plaster,
    Brick,
    Rock,
    Bark,
    Leaves,
    Asphalt,
    Concrete,
    Metal
};
inline constexpr int kSurfaceCount = 10;

// A material: the colour it is drawn in (times the MeshRenderer's alpha) and the pattern over it.
struct RenderMaterial {
    Color tint{0.5f, 0.5f, 0.5f, 1};
    SurfacePattern surface = SurfacePattern::Plain;
    float tileMetres = 2;  // one repeat of the pattern, in metres
};

// Colours are display (sRGB) values; the renderer lights in linear light and tone maps.
struct RenderLook {
    Color sky{0.55f, 0.7f, 0.85f, 1};  // the horizon, also the fog colour
    Color zenith{0.3f, 0.48f, 0.75f, 1};
    float fogStart = 40, fogEnd = 220;  // metres from the eye: no fog before, all fog after
    Vec3 towardSun = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    Color sun{0.75f, 0.72f, 0.66f, 1};
    Color ambient{0.42f, 0.44f, 0.48f, 1};     // from the sky, on surfaces facing up
    Color groundLight{0.3f, 0.28f, 0.25f, 1};  // bounced off the ground, on surfaces facing down
    float cloudCover = 0.4f;                   // 0 a clear sky, 1 overcast
    Color clouds{1, 1, 1, 1};
    float exposure = 1;
    std::unordered_map<std::string, RenderMaterial> materials;

    // The material named `name`, or nullptr (an empty name or one the look does not list).
    const RenderMaterial* material(std::string_view name) const {
        if (name.empty()) return nullptr;
        auto it = materials.find(std::string(name));
        return it == materials.end() ? nullptr : &it->second;
    }
};

// Attached by a scene to one of its objects; the first one on an active object is the look.
class SceneLook : public Component {
public:
    RenderLook look;
};

}  // namespace horde
