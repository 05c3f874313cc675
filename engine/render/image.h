#pragma once
// A CPU-side RGBA8 picture: decoded textures, font and sprite atlases, screenshots. The
// renderer uploads it by its id and re-uploads when the version changes.
#include <atomic>
#include <cstdint>
#include <future>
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
    // Valid while the pixels are still being decoded on a worker thread (size and name are set
    // already): whoever reads `pixels` calls WaitForPixels first.
    std::shared_future<void> decoding;

    void WaitForPixels() const {
        if (decoding.valid()) decoding.wait();
    }

    // Pictures are also decoded on worker threads.
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
