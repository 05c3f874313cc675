#pragma once
// Where an interface graphic writes its quads: takes corners in the element's own space
// (relative to its pivot, y up), maps them to the screen, flips them into the draw list's
// top-left pixel space, applies the group alpha and the mask clip, and skips what cannot show.
#include "engine/render/draw_list_2d.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class UiMesh {
public:
    UiMesh(DrawList2D& list, const Affine2D& toScreen, float screenHeight, const Rect* clip,
           float alpha);

    // Corners bottom-left, top-left, top-right, bottom-right; uvs with v = 0 at the top row of
    // the texture (the Image's first row).
    void Quad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const ImagePtr& texture);
    // An axis-aligned rectangle; uvMin is the texture's top-left corner of the area.
    void AddRect(const Rect& local, Vec2 uvMin, Vec2 uvMax, Color color, const ImagePtr& texture);
    // A triangle, as a quad with its last corner repeated.
    void Triangle(const Vec2 corners[3], const Vec2 uvs[3], Color color, const ImagePtr& texture);

    // Screen pixels per local unit, for choosing glyph resolutions.
    float pixelScale() const { return toScreen_.Scale(); }
    float alpha() const { return alpha_; }
    size_t quadsAdded() const { return added_; }

private:
    DrawList2D& list_;
    Affine2D toScreen_;
    float screenHeight_;
    bool clipped_;
    Rect clip_;
    float scissor_[4];
    float alpha_;
    size_t added_ = 0;
};

}  // namespace engine::ui
