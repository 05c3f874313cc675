#pragma once
// A text label: a UTF-8 string in the interface font (or a named TrueType file), aligned nine
// ways in the element's rect, wrapped at its width, optionally best-fit between two sizes,
// with an optional outline drawn around every glyph.
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    std::string font;  // a .ttf file; empty for the interface font
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncate = false;  // drop lines that do not fit the height
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    Color outlineColor{0.1f, 0.08f, 0.15f, 1};
    float outlineWidth = 0;  // in local units; 0 for no outline

    void Reflect(FieldVisitor& v) override {
        Graphic::Reflect(v);
        v.Field("text", text);
        v.Field("font", font);
        v.Field("fontSize", fontSize);
        v.Field("alignment", alignment);
        v.Field("wrap", wrap);
        v.Field("truncate", truncate);
        v.Field("lineSpacing", lineSpacing);
        v.Field("bestFit", bestFit);
        v.Field("minSize", minSize);
        v.Field("maxSize", maxSize);
        v.Field("outlineColor", outlineColor);
        v.Field("outlineWidth", outlineWidth);
    }

    void SetText(std::string s) { text = std::move(s); }
    void Populate(UiMesh& mesh, const Rect& rect) override;

    // The layout for the element's last laid-out rect (redone only when something changed).
    const TextLayout& layout();
    // The size the text is drawn at (the best fit when that is on).
    float resolvedSize() { return layout().size; }

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0, minSize = 0, maxSize = 0;
        TextAnchor alignment{};
        bool wrap = false, truncate = false, bestFit = false;
        float lineSpacing = 0;
        Rect rect;
        bool operator==(const Key&) const = default;
    };
    const TextLayout& LayoutFor(const Rect& rect);
    FontPtr ResolveFont();

    FontPtr font_;
    std::string fontName_;
    bool fontResolved_ = false;
    Key key_;
    bool hasLayout_ = false;
    TextLayout layout_;
};

}  // namespace engine::ui
