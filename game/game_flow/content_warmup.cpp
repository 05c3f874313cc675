#include "game/game_flow/content_warmup.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/ui/sprite_atlas.h"

namespace {

// Three workers: what the first frames of the game scene need, what the levels need around
// their pieces, and the authored maps with the pieces (a piece the level builder asks for
// before this worker reaches it is read by the builder's own worker).
constexpr const char* kFirstFolders[] = {"Characters", "Path", "GUI", "UI"};
constexpr const char* kLevelFolders[] = {"Enemys",  "Scenes", "Organ",
                                         "Weapons", "Bullet", "Effects"};
constexpr const char* kPieceFolders[] = {"Assets/AssetsPackage/Maps",
                                         "Assets/AssetsPackage/Groups"};
constexpr const char* kAtlases[] = {"GUI/ui", "GUI/shop"};

void AddFolder(const std::string& folder, std::vector<std::string>& paths) {
    const std::string ext = engine::Resources::kTemplateExtension;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(engine::AssetPath(folder), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.size() > ext.size() &&
            name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            names.push_back(name.substr(0, name.size() - ext.size()));
    }
    std::sort(names.begin(), names.end());  // the same order on every file system
    for (const std::string& name : names)
        paths.push_back(folder + "/" + name);
}

template <size_t N>
void PrepareFolders(const char* const (&folders)[N]) {
    std::vector<std::string> paths;
    for (const char* folder : folders)
        AddFolder(folder, paths);
    engine::Resources::Prepare(paths);
}

}  // namespace

void ContentWarmup::PrepareSheets() {
    for (const char* atlas : kAtlases)
        engine::ui::SpriteAtlas::Prepare(atlas);
}

std::vector<engine::ImagePtr> ContentWarmup::SheetPictures() {
    std::vector<engine::ImagePtr> pictures;
    for (const char* atlas : kAtlases) {
        if (engine::ImagePtr picture = engine::ui::SpriteAtlas::Load(atlas)->texture()) {
            picture->WaitForPixels();
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

void ContentWarmup::Begin() {
    PrepareSheets();
    PrepareFolders(kFirstFolders);
    PrepareFolders(kLevelFolders);
    PrepareFolders(kPieceFolders);
}
