// horde-assets OUTDIR: writes every generated asset into OUTDIR (created when missing).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/Guns.h"
#include "tools/assetgen/PropFiles.h"
#include "tools/assetgen/SurfaceFiles.h"
#include "tools/assetgen/Zombies.h"

namespace {

// Written beside and renamed, so that a reader never sees half a file.
bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const auto part = std::filesystem::path(path.string() + ".part");
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "horde-assets: cannot write %s\n", part.c_str());
        return false;
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::fprintf(stderr, "horde-assets: cannot write %s: %s\n", path.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    namespace gen = horde::assetgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: horde-assets OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "horde-assets: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The five zombie kinds, the twelve guns, the three maps' props, the surface patterns.
    for (int k = 1; k <= 5; ++k)
        if (!write(dir / gen::zombieFileName(k), gen::zombieGlb(k))) return 1;
    for (int g = 1; g <= 12; ++g)
        if (!write(dir / gen::gunFileName(g), gen::gunGlb(g))) return 1;
    for (int m = 1; m <= 3; ++m)
        if (!write(dir / gen::propsFileName(m), gen::propsGlb(m))) return 1;
    if (!write(dir / gen::kSurfacesFileName, gen::surfacesGlb())) return 1;
    return 0;
}
