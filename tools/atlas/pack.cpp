/*
 * Lays sprites out on shelves, paints each into its place and saves the picture with a matching
 * JSON table. BuildAtlas collects the sprite sizes, asks Pack for a layout, then copies painted
 * pixels to the placements it got back. Pack tries power-of-two widths through Shelves and keeps
 * the best result. Placements stay in input order throughout, so one index serves both a sprite
 * and its place. Failure travels in the ok flags, which WriteAtlas checks before touching the
 * disk.
 */
#include "tools/atlas/pack.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

namespace atlas {
namespace {

// Shelf packing at a fixed width; returns the height used, or -1 when something is too wide.
int Shelves(const std::vector<Placement>& sizes, const std::vector<size_t>& order, int width,
            int padding, std::vector<Placement>& out) {
    // The cursor starts one padding in, so sprites on the left and top borders get a clear margin
    // as well.
    int x = padding, y = padding, shelf = 0;
    out.assign(sizes.size(), {});
    for (size_t i : order) {
        const Placement& s = sizes[i];
        if (s.width + 2 * padding > width) return -1;
        // With width 64 and padding 2, a 30 wide sprite moves x from 2 to 34; a second would need
        // 34 + 30 + 2 = 66, so it opens a new shelf below the tallest sprite of this one.
        if (x + s.width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        out[i] = {x, y, s.width, s.height};
        x += s.width + padding;
        shelf = std::max(shelf, s.height);
    }
    return y + shelf + padding;
}

// Rounds up to a power of two: 100 gives 128, 128 stays 128, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

}  // namespace

Packing Pack(const std::vector<Placement>& sizes, int padding, int maxSide) {
    std::vector<size_t> order(sizes.size());
    // Indices are sorted instead of the sizes, so results can be stored by input position. Tallest
    // first keeps sprites of similar height on one shelf, and the stable sort keeps equal sizes in
    // input order.
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    Packing best;
    for (int w = 64; w <= maxSide; w <<= 1) {
        std::vector<Placement> places;
        const int used = Shelves(sizes, order, w, padding, places);
        if (used < 0) continue;
        const int h = NextPow2(used);
        if (h > maxSide) continue;
        const long area = static_cast<long>(w) * h;
        const long bestArea = static_cast<long>(best.width) * best.height;
        // Smallest area; among equals the squarer one.
        if (!best.ok || area < bestArea ||
            (area == bestArea && std::abs(w - h) < std::abs(best.width - best.height))) {
            // On a tie, 128x128 replaces 64x256: both cover 16384 pixels, but the sides differ by
            // 0 instead of 192.
            best = {w, h, std::move(places), true};
        }
    }
    return best;
}

AtlasImage BuildAtlas(const std::vector<SpriteArt>& arts, const std::string& imageFile) {
    AtlasImage out;
    std::vector<Placement> sizes;
    for (const auto& a : arts)
        sizes.push_back({0, 0, a.width, a.height});
    const Packing packing = Pack(sizes);
    if (!packing.ok) return out;
    out.width = packing.width;
    out.height = packing.height;
    // Zero bytes make every pixel transparent, so padding and unused space need no further
    // clearing.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < arts.size(); ++i) {
        // Each sprite gets a canvas of exactly its own size, so its drawing cannot spill over a
        // neighbour in the atlas.
        Painter p(arts[i].width, arts[i].height);
        arts[i].draw(p);
        const std::vector<uint8_t> pixels = p.ToRgba8();
        const Placement& at = packing.places[i];
        for (int row = 0; row < at.height; ++row) {
            std::copy_n(&pixels[static_cast<size_t>(row) * at.width * 4], at.width * 4,
                        &out.rgba[(static_cast<size_t>(at.y + row) * out.width + at.x) * 4]);
        }
    }
    // Sorts indices because packing.places runs parallel to arts; reordering the sprites alone
    // would pair names with the wrong rectangles.
    std::vector<size_t> byName(arts.size());
    std::iota(byName.begin(), byName.end(), size_t(0));
    std::sort(byName.begin(), byName.end(),
              [&](size_t a, size_t b) { return arts[a].name < arts[b].name; });
    std::ostringstream j;
    j << "{\n  \"image\": \"" << imageFile << "\",\n  \"width\": " << out.width
      << ",\n  \"height\": " << out.height << ",\n  \"sprites\": [\n";
    for (size_t k = 0; k < byName.size(); ++k) {
        const SpriteArt& a = arts[byName[k]];
        const Placement& at = packing.places[byName[k]];
        j << "    {\"name\": \"" << a.name << "\", \"x\": " << at.x << ", \"y\": " << at.y
          << ", \"w\": " << at.width << ", \"h\": " << at.height;
        // The border is left out of the entry when all four values are zero.
        if (a.border[0] || a.border[1] || a.border[2] || a.border[3]) {
            j << ", \"border\": [" << a.border[0] << ", " << a.border[1] << ", " << a.border[2]
              << ", " << a.border[3] << "]";
        }
        j << "}" << (k + 1 < byName.size() ? "," : "") << "\n";
    }
    j << "  ]\n}\n";
    out.json = j.str();
    // Set last, so an image whose packing failed keeps ok false.
    out.ok = true;
    return out;
}

bool WriteAtlas(const AtlasImage& atlas, const std::string& dir, const std::string& name) {
    if (!atlas.ok) return false;
    const std::string png = dir + "/" + name + ".png";
    if (!stbi_write_png(png.c_str(), atlas.width, atlas.height, 4, atlas.rgba.data(),
                        atlas.width * 4))
        return false;
    // Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream json(dir + "/" + name + ".json", std::ios::binary);
    json << atlas.json;
    return static_cast<bool>(json);
}

}  // namespace atlas
