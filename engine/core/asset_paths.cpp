/*
 * Holds one process-wide content root and joins paths onto it at call time, so a path built before
 * the root changes keeps the old one.
 */
#include "engine/core/asset_paths.h"

namespace engine {
namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = "assets";
    return root;
}
}  // namespace

void SetAssetRoot(const std::filesystem::path& root) {
    Root() = root;
}
const std::filesystem::path& AssetRoot() {
    return Root();
}
std::filesystem::path AssetPath(std::string_view relative) {
    return Root() / relative;
}

}  // namespace engine
