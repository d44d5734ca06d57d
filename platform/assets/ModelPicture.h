// A model's still picture painted on the CPU, so that it needs no window: the rest pose seen
// from the model's right side, for the shop's cards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Model.h"

namespace horde {

struct ModelPictureRequest {
    int width = 256, height = 96;  // pixels
    int margin = 6;                // pixels kept clear at every edge
    // The body and these parts are drawn; triangles of the materials named in `leaveOut` are not
    // (the hands of a gun in hand).
    std::vector<std::string> parts;
    std::vector<std::string> leaveOut;
    bool body = true;  // false: the parts alone (an attachment's picture)
    // The model turned by this before it is seen (a sight seen a little from behind).
    Quat turn = Quat::identity();
};

// The rest pose (turned by `turn`) seen from +x (the model's right), +z to the right of the
// picture and +y up, fitted and centred; lit from above and in front, its linear colours written
// as sRGB, four samples a pixel, transparent around it. RGBA rows from the top, 4 bytes a pixel;
// all transparent when nothing is left to draw.
std::vector<uint8_t> paintModelSide(const Model& model, const ModelPictureRequest& request);

}  // namespace horde
