#pragma once
// Textures by resource name: "Textures/Planks" is decoded once from
// "<asset root>/Textures/Planks.png" (a path with its own extension is read as it is).
#include <string_view>

#include "engine/render/image.h"

namespace engine {

class TextureLibrary {
public:
    // Null with one log line (once per path) when the file is missing or unreadable; the
    // renderer then draws the surface untextured.
    static ImagePtr Load(std::string_view path);
    static void Register(std::string_view path, ImagePtr image);
    static void Clear();
};

// A soft round spot, white with alpha falling to the rim: the default particle look.
ImagePtr SoftDiscTexture();

}  // namespace engine
