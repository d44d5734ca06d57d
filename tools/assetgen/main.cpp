// horde-assets OUTDIR: writes every generated asset into OUTDIR (created when missing).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/Guns.h"
#include "tools/assetgen/Zombies.h"

int main(int argc, char** argv) {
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
    // The five zombie kinds, then the twelve guns.
    for (int k = 1; k <= 17; ++k) {
        const bool zombie = k <= 5;
        const auto bytes = zombie ? horde::assetgen::zombieGlb(k) : horde::assetgen::gunGlb(k - 5);
        const auto path = dir / (zombie ? horde::assetgen::zombieFileName(k)
                                        : horde::assetgen::gunFileName(k - 5));
        // Written beside and renamed, so that a reader never sees half a file.
        const auto part = std::filesystem::path(path.string() + ".part");
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "horde-assets: cannot write %s\n", part.c_str());
            return 1;
        }
        std::filesystem::rename(part, path, ec);
        if (ec) {
            std::fprintf(stderr, "horde-assets: cannot write %s: %s\n", path.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    return 0;
}
