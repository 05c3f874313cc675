/*
 * Maps quads from element space to the screen, drops those that cannot show and passes the rest to
 * the draw list. AddRect and Triangle only prepare corners and uvs; Quad does the alpha, culling
 * and y flip for both.
 */
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

UiMesh::UiMesh(DrawList2D& list, const Affine2D& toScreen, float screenHeight, const Rect* clip,
               float alpha)
    : list_(list),
      toScreen_(toScreen),
      screenHeight_(screenHeight),
      clipped_(clip != nullptr),
      clip_(clip ? *clip : Rect()),
      alpha_(alpha) {
    scissor_[0] = clip_.x;
    // The clip is y up but the scissor counts from the top: on a 1920-high screen, a clip from y =
    // 100 to 300 starts at 1620.
    scissor_[1] = screenHeight - clip_.yMax();
    // A size of -1 stands for no clip, which keeps it distinct from an empty clip of size 0.
    scissor_[2] = clipped_ ? clip_.width : -1;
    scissor_[3] = clipped_ ? clip_.height : -1;
    if (!clipped_) scissor_[0] = scissor_[1] = 0;
}

void UiMesh::Quad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const ImagePtr& texture) {
    color.a *= alpha_;
    if (color.a <= 0) return;
    Vec2 s[4];
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        s[i] = toScreen_.Apply(corners[i]);
        if (i == 0 || s[i].x < x0) x0 = s[i].x;
        if (i == 0 || s[i].x > x1) x1 = s[i].x;
        if (i == 0 || s[i].y < y0) y0 = s[i].y;
        if (i == 0 || s[i].y > y1) y1 = s[i].y;
    }
    // Compares bounding boxes only; a quad partly inside goes through whole, with the scissor
    // attached.
    if (clipped_ && !Rect::MinMax(x0, y0, x1, y1).Overlaps(clip_)) return;
    // Draw-list order: top-left, top-right, bottom-right, bottom-left in y-down pixels.
    static constexpr int kOrder[4] = {1, 2, 3, 0};
    Vec2 out[4], outUv[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = s[kOrder[i]];
        out[i] = {p.x, screenHeight_ - p.y};
        outUv[i] = uvs[kOrder[i]];
    }
    list_.AddQuad(out, outUv, color, texture, scissor_);
    ++added_;
}

void UiMesh::AddRect(const Rect& r, Vec2 uvMin, Vec2 uvMax, Color color, const ImagePtr& texture) {
    if (r.width == 0 || r.height == 0) return;
    const Vec2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // v grows downwards while y grows upwards, so the bottom corners take uvMax.y.
    const Vec2 uvs[4] = {
        {uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}};
    Quad(corners, uvs, color, texture);
}

void UiMesh::Triangle(const Vec2 corners[3], const Vec2 uvs[3], Color color,
                      const ImagePtr& texture) {
    const Vec2 c[4] = {corners[0], corners[1], corners[2], corners[2]};
    const Vec2 u[4] = {uvs[0], uvs[1], uvs[2], uvs[2]};
    Quad(c, u, color, texture);
}

}  // namespace engine::ui
