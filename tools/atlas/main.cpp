// Draws the interface sprite atlases and writes them under an asset folder:
//   pf_atlas [assets dir]   ->  <dir>/GUI/ui.png, ui.json, shop.png, shop.json
#include <cstdio>
#include <filesystem>

#include "tools/atlas/pack.h"

// Renders the two atlases in turn and stops at the first one that cannot be written, returning 1.
// A failure on "shop" therefore leaves a finished "ui" pair on disk.
int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : PF_ATLAS_DEFAULT_ASSETS;
    const std::filesystem::path dir = assets / "GUI";
    // Creates missing parent folders too and accepts an existing one. It has to run before
    // WriteAtlas, which opens files but makes no folders.
    std::filesystem::create_directories(dir);
    struct Job {
        const char* name;
        std::vector<atlas::SpriteArt> arts;
    };
    const Job jobs[] = {{"ui", atlas::UiSprites()}, {"shop", atlas::ShopSprites()}};
    for (const Job& job : jobs) {
        const atlas::AtlasImage image = atlas::BuildAtlas(job.arts, std::string(job.name) + ".png");
        if (!atlas::WriteAtlas(image, dir.string(), job.name)) {
            std::fprintf(stderr, "pf_atlas: cannot write the atlas %s under %s\n", job.name,
                         dir.string().c_str());
            return 1;
        }
        std::printf("pf_atlas: %s/%s.png %dx%d, %zu sprites\n", dir.string().c_str(), job.name,
                    image.width, image.height, job.arts.size());
    }
    return 0;
}
