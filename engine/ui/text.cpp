/*
 * Turns a label's string into coloured quads. Populate takes a layout from LayoutFor, which
 * resolves the font and lays the text out again only when its inputs differ from the stored key,
 * then finds each glyph in an atlas baked for the screen size. One layout is cached, so layout()
 * and Populate share it, and a request with another rect replaces it.
 */
#include "engine/ui/text.h"

#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

// Unit vectors at equal angles, starting at (1, 0); n = 8 gives one every 45 degrees.
std::vector<Vec2> Directions(int n) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({std::cos(a), std::sin(a)});
    }
    return out;
}

}  // namespace

FontPtr Text::ResolveFont() {
    // fontName_ starts out empty, so the flag is needed for a label with an empty font name to get
    // its font the first time.
    if (!fontResolved_ || fontName_ != font) {
        fontResolved_ = true;
        fontName_ = font;
        font_ = font.empty() ? nullptr : Font::Load(font);
        if (!font_) font_ = Font::Default();  // a bad file was reported; keep showing the text
    }
    return font_;
}

const TextLayout& Text::layout() {
    const RectTransform* rt = rectTransform();
    return LayoutFor(rt ? rt->rect() : Rect());
}

const TextLayout& Text::LayoutFor(const Rect& rect) {
    const FontPtr f = ResolveFont();
    Key key{text, f.get(),  fontSize, minSize,     maxSize, alignment,
            wrap, truncate, bestFit,  lineSpacing, rect};
    // Colours and outline width are left out of the key because they do not move glyphs; changing
    // them keeps the layout.
    if (hasLayout_ && key == key_) return layout_;
    key_ = std::move(key);
    hasLayout_ = true;
    layout_ = TextLayout();
    if (!f) return layout_;
    const std::u32string chars = DecodeUtf8(text);
    TextStyle style;
    style.size = static_cast<float>(fontSize);
    style.alignment = alignment;
    style.wrap = wrap;
    style.truncate = truncate;
    style.lineSpacing = lineSpacing;
    if (bestFit) style.size = BestFitSize(*f, chars, rect, style, minSize, maxSize);
    layout_ = LayoutText(*f, chars, rect, style);
    return layout_;
}

void Text::Populate(UiMesh& mesh, const Rect& rect) {
    const TextLayout& l = LayoutFor(rect);
    if (!font_ || l.glyphs.empty() || l.size <= 0) return;
    const int bake = Font::BakeSizeFor(l.size * mesh.pixelScale());
    const ImagePtr atlas = DrawTexture(font_->Atlas(bake));
    // Baked pixels back to local units: a size of 40 baked at 80 gives k = 0.5.
    const float k = l.size / static_cast<float>(bake);
    const Color fill = DrawColor();
    const Color t = tint();
    // The text's own alpha is multiplied in, so the outline fades along with the fill.
    const Color outline{outlineColor.r * t.r, outlineColor.g * t.g, outlineColor.b * t.b,
                        outlineColor.a * t.a * color.a};

    // Glyph boxes once, then one pass per outline copy and one for the fill.
    struct Quad {
        Rect box;
        Vec2 uv0, uv1;
    };
    std::vector<Quad> quads;
    quads.reserve(l.glyphs.size());
    for (const PlacedGlyph& g : l.glyphs) {
        const BakedGlyph* b = font_->Glyph(g.codepoint, bake);
        if (!b || b->empty) continue;
        quads.push_back({Rect::MinMax(g.x + b->x0 * k, g.baseline - b->y1 * k, g.x + b->x1 * k,
                                      g.baseline - b->y0 * k),
                         {b->u0, b->v0},
                         {b->u1, b->v1}});
    }
    auto pass = [&](Vec2 offset, const Color& c) {
        for (const Quad& q : quads) {
            Rect box = q.box;
            box.x += offset.x;
            box.y += offset.y;
            mesh.AddRect(box, q.uv0, q.uv1, c, atlas);
        }
    };
    if (outlineWidth > 0 && outline.a > 0) {
        // Copies around the glyph; more of them for wide outlines so the corners stay round.
        static const std::vector<Vec2> kEight = Directions(8), kSixteen = Directions(16);
        for (const Vec2& d : outlineWidth > 2.5f ? kSixteen : kEight)
            pass(d * outlineWidth, outline);
    }
    // Last, so the fill covers the inner part of the outline copies.
    pass({0, 0}, fill);
}

}  // namespace engine::ui
