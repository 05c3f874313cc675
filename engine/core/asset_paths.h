#pragma once
// Where packaged content lives. The program sets the root once at start; everything else
// addresses content by paths relative to it ("tables/LevelCfg_341.json").
#include <filesystem>
#include <string_view>

namespace engine {

void SetAssetRoot(const std::filesystem::path& root);
const std::filesystem::path& AssetRoot();
std::filesystem::path AssetPath(std::string_view relative);

}  // namespace engine
