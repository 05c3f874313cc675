#pragma once
// A TrueType font: metrics at any size, and glyphs baked on demand into RGBA atlas pictures
// (white, coverage in alpha) at a few fixed pixel sizes; text picks the nearest size at or
// above what it needs on screen and scales the quads.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/image.h"

namespace engine::ui {

struct BakedGlyph {
    // Bitmap box in atlas pixels relative to the pen and the baseline (y down, as fonts
    // measure them); empty for blank glyphs such as the space.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool empty = true;
};

class Font {
public:
    static constexpr const char* kDefaultFile =
        "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    static constexpr const char* kFallbackFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Cached by file; null with one log line when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& file);
    // The interface font: the default file, else the fallback; null (logged once) without
    // either.
    static std::shared_ptr<Font> Default();
    static void ReleaseAll();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Metrics at `size` (pixels per em).
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineGap(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    // The atlas size used for text drawn `pixelSize` pixels per em.
    static int BakeSizeFor(float pixelSize);
    // The glyph in the atlas of `bakeSize`, baked now if needed; null when the atlas is full.
    const BakedGlyph* Glyph(uint32_t codepoint, int bakeSize);
    ImagePtr Atlas(int bakeSize);

    const std::string& file() const { return file_; }

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
    std::string file_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine::ui
