#pragma once
// A sprite (or a plain colour when no sprite is named) stretched over the element's rect,
// drawn whole, nine-sliced by the sprite's borders, or filled in part (horizontally,
// vertically or radially over 360 degrees) by a fill amount. A horizontal or vertical fill of
// a sprite with borders draws the sliced sprite into the filled part, so bars keep their ends.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite_atlas.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Origin0 = 0, Origin1 = 1, Origin2 = 2, Origin3 = 3 };

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    std::string atlas;   // resource path of the atlas, e.g. "GUI/ui"
    std::string sprite;  // sprite name in it; empty draws the plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;       // sliced: draw the middle part
    bool preserveAspect = false;  // simple/filled: fit the sprite's shape inside the rect
    // Sliced: sprite pixels per local unit for the borders (2 halves the corners).
    float pixelsPerUnitMultiplier = 1;

    void Reflect(FieldVisitor& v) override {
        Graphic::Reflect(v);
        v.Field("atlas", atlas);
        v.Field("sprite", sprite);
        v.Field("type", type);
        v.Field("fillMethod", fillMethod);
        v.Field("fillOrigin", fillOrigin);
        v.Field("fillAmount", fillAmount);
        v.Field("fillClockwise", fillClockwise);
        v.Field("fillCenter", fillCenter);
        v.Field("preserveAspect", preserveAspect);
        v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    }

    void Populate(UiMesh& mesh, const Rect& rect) override;

    // Uses a sprite already looked up (null clears it); names it in the fields so copies
    // of this image show it too.
    void SetSprite(const SpritePtr& s);
    void SetSprite(const std::string& atlasPath, const std::string& spriteName);
    // The sprite the fields name, looked up on first use; null for none or missing.
    SpritePtr currentSprite();
    // Sizes the element to the sprite's pixels (one unit per pixel); nothing without a sprite.
    void SetNativeSize();
    // Clamped to 0..1.
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }

private:
    void Resolve();
    void DrawSimple(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex);
    void DrawSliced(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex);
    void DrawFilled(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex);
    void DrawRadial(UiMesh& mesh, const Rect& r, Vec2 uv0, Vec2 uv1, float amount, Color c,
                    const ImagePtr& tex);

    SpritePtr resolved_;
    std::string resolvedAtlas_, resolvedName_;
    bool resolvedOnce_ = false;
};

}  // namespace engine::ui
