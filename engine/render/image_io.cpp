/*
 * Moves pictures between files and Image objects through stb. LoadImageFile reads the whole file
 * into memory and hands it to DecodeImage, which also serves bytes from elsewhere; WritePng goes
 * the other way. Failures are logged here and reported by null or false.
 */
#include "engine/render/image_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

ImagePtr DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every picture to RGBA, whatever it holds; channels receives the
    // file's own count and is not used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log("Image " + name + " could not be decoded: " +
            (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->name = name;
    // Widening before multiplying keeps the product out of int range limits; 256 by 128 gives
    // 131072 bytes. The pixels are copied, so stb's buffer can be released right after.
    image->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return image;
}

ImagePtr LoadImageFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log("Image file missing: " + file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return DecodeImage(bytes, file.string());
}

bool WritePng(const Image& image, const std::filesystem::path& file) {
    // stb gets only a pointer and trusts the dimensions, so too short a buffer would be read past
    // its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
        Log("PNG not written, the image is empty: " + file.string());
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        Log("PNG could not be written: " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
