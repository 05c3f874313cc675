#pragma once
// Packs painted sprites into one picture (shelves, tallest first, power-of-two sides, the
// smallest area that fits) and writes it with its JSON sprite table.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/atlas/art.h"

namespace atlas {

struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Packing {
    int width = 0, height = 0;
    std::vector<Placement> places;  // in the order of the input
    bool ok = false;
};

// Clear pixels kept between neighbours, so filtering and slicing never pick up a neighbour.
inline constexpr int kPadding = 2;

Packing Pack(const std::vector<Placement>& sizes, int padding = kPadding, int maxSide = 4096);

struct AtlasImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    std::string json;           // the sprite table, sprites sorted by name
    bool ok = false;
};

// Paints every sprite and packs them; `imageFile` is the picture's name in the JSON.
AtlasImage BuildAtlas(const std::vector<SpriteArt>& arts, const std::string& imageFile);
// Writes "<dir>/<name>.png" and "<dir>/<name>.json"; false when either cannot be written.
bool WriteAtlas(const AtlasImage& atlas, const std::string& dir, const std::string& name);

}  // namespace atlas
