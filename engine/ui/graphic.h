#pragma once
// Base of everything the interface draws (images, texts). A graphic is one element's
// visible part and, when `raycastTarget` is set, what pointer hits land on.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

class Graphic : public Component {
public:
    // A material with this keyword draws the graphic's texture in shades of grey.
    static constexpr const char* kGrayscaleKeyword = "UI_GRAYSCALE";

    Color color = Color::White();
    bool raycastTarget = true;

    void Reflect(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Writes the quads for `rect` (the element's rect, relative to its pivot).
    virtual void Populate(UiMesh& mesh, const Rect& rect) = 0;

    RectTransform* rectTransform() const { return rect_.Get(); }

    // Colour multiplier a selectable sets for its pressed/disabled looks (not saved).
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    // Optional material: its main colour multiplies the graphic's, and the grayscale keyword
    // greys the texture out. Null for none.
    void SetMaterial(std::shared_ptr<const Material> material) { material_ = std::move(material); }
    const std::shared_ptr<const Material>& material() const { return material_; }

protected:
    // color x tint x material colour.
    Color DrawColor() const;
    // The texture as the material wants it drawn.
    ImagePtr DrawTexture(const ImagePtr& texture) const;

private:
    Handle<RectTransform> rect_;
    Color tint_ = Color::White();
    std::shared_ptr<const Material> material_;
};

// A grey copy of the picture, cached while the picture lives and remade when it changes.
ImagePtr GrayscaleOf(const ImagePtr& picture);

}  // namespace engine::ui
