// horde-assets OUTDIR: writes every generated asset into OUTDIR (created when missing).
#include <cstdio>
#include <filesystem>
#include <fstream>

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
    for (int kind = 1; kind <= 5; ++kind) {
        const auto bytes = horde::assetgen::zombieGlb(kind);
        const auto path = dir / horde::assetgen::zombieFileName(kind);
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
