#pragma once
// A CPU-side RGBA8 picture: decoded textures, font and sprite atlases, screenshots. The
// renderer uploads it by its id and re-uploads when the version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
    std::string name;
    uint64_t id = NextId();
    uint32_t version = 1;  // bump after editing pixels
    bool linearFilter = true;

    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
