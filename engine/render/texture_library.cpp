/*
 * Keeps images in one process-wide map, which loading, registering and clearing all share, and
 * separately builds a soft disc image on first use.
 */
#include "engine/render/texture_library.h"

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/asset_paths.h"
#include "engine/core/math.h"
#include "engine/render/image_io.h"

namespace engine {
namespace {

std::map<std::string, ImagePtr, std::less<>>& TextureCache() {
    static std::map<std::string, ImagePtr, std::less<>> cache;
    return cache;
}

}  // namespace

// The key is the path as given, before ".png" is added, so "A" and "A.png" are separate entries. A
// registered image is found here before the disk is tried.
ImagePtr TextureLibrary::Load(std::string_view path) {
    auto& cache = TextureCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::filesystem::path file{std::string(path)};
    if (!file.has_extension()) file += ".png";
    ImagePtr image = LoadImageFile(AssetPath(file.string()));
    if (image) image->name = std::string(path);
    cache.emplace(std::string(path), image);  // failures too: one log line per path
    return image;
}

// Replaces whatever the path held, a remembered failure included.
void TextureLibrary::Register(std::string_view path, ImagePtr image) {
    TextureCache().insert_or_assign(std::string(path), std::move(image));
}

// Forgets failures too, so the next Load tries the file again.
void TextureLibrary::Clear() {
    TextureCache().clear();
}

ImagePtr SoftDiscTexture() {
    static const ImagePtr disc = [] {
        constexpr int kSize = 64;
        auto image = std::make_shared<Image>();
        image->width = image->height = kSize;
        image->name = "SoftDisc";
        image->pixels.resize(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres map into -1..1: x = 0 gives about -0.984 and x = 63 about 0.984.
                const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float t = Clamp01(1.0f - r);
                // Halfway out, r = 0.5 gives t = 0.5 and a = 0.5, stored as 128.
                const float a = t * t * (3.0f - 2.0f * t);  // smoothstep to the rim
                uint8_t* p = &image->pixels[size_t(y * kSize + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
            }
        }
        return image;
    }();
    return disc;
}

}  // namespace engine
