#pragma once
// Reading and writing picture files: PNG, JPEG and the other formats stb_image knows in,
// PNG out.
#include <filesystem>
#include <vector>

#include "engine/render/image.h"

namespace engine {

// Decodes to RGBA8; null with one log line naming the file when it is missing or unreadable.
ImagePtr LoadImageFile(const std::filesystem::path& file);
ImagePtr DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name);
// False with one log line when the image is empty or the file cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine
