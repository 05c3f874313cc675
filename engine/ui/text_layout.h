#pragma once
// Places the characters of a text inside a rectangle: lines broken at spaces (or inside a word
// too long for a line), aligned nine ways, optionally cut off below the rectangle, and the
// largest size that fits for best-fit texts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    float size = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the rectangle's width
    bool truncate = false;  // drop lines that end below the rectangle
    float lineSpacing = 1;
};

struct PlacedGlyph {
    uint32_t codepoint;
    float x;         // pen position
    float baseline;  // in the rectangle's space, y up
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float size = 0;
    int lines = 0;
    float width = 0;   // widest line
    float height = 0;  // from the first line's ascent to the last line's descent
    // Every line fits the width without breaking a word, and the block fits the height.
    bool fits = true;
};

std::u32string DecodeUtf8(std::string_view text);

TextLayout LayoutText(const Font& font, std::u32string_view text, const Rect& rect,
                      const TextStyle& style);
// The largest whole size in [minSize, maxSize] whose layout fits (minSize when none does).
float BestFitSize(const Font& font, std::u32string_view text, const Rect& rect, TextStyle style,
                  int minSize, int maxSize);

}  // namespace engine::ui
