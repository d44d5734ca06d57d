// PNG files of captured frames, through stb_image_write.
#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace horde::frontend {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // Widened to size_t before multiplying, so the product is not computed in int; a 2 x 2 picture
    // needs 16 bytes, and a longer buffer passes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace horde::frontend
