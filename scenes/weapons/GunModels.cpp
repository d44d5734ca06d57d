// The guns' figures: one clip a weapon state, named as the state.
#include "scenes/weapons/GunModels.h"

#include <string_view>

namespace horde::scenes {

std::string gunModelName(const tuning::GunTuning& t) { return std::string("gun_") + t.name; }

void dressGunFigure(MeshRenderer& figure, const tuning::GunTuning& t,
                    const AnimatorController& animations, const char* piece, Vec3 standInSize,
                    Vec3 standInAt, Color standInColor) {
    figure.shape = MeshRenderer::Shape::Figure;
    figure.model = gunModelName(t);
    figure.part = piece ? piece : "";
    figure.varied = false;  // the pieces fit the gun only at its own size
    figure.boxStandIn = true;
    figure.size = standInSize;
    figure.offset = standInAt;
    figure.color = standInColor;
    figure.castShadows = false;
    figure.crossFadeSeconds = kGunCrossFadeSeconds;
    figure.stateClips.clear();
    const auto& layers = animations.layers();
    for (size_t l = 0; l < layers.size(); ++l)
        for (const auto& state : layers[l].states) {
            const std::string_view n = state.name;
            const bool shot = n == "Fire" || n.starts_with("Aim Fire");
            figure.stateClips.push_back(
                {state.name, state.name, state.loop, int(l), shot ? kShotCrossFadeSeconds : -1.0f});
        }
}

}  // namespace horde::scenes
