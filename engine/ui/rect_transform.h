#pragma once
// The layout of one interface element inside its parent's rectangle: anchors (fractions of
// the parent rect), a pivot (fraction of its own rect), the pivot's offset from the anchors,
// and the size beyond the anchors' span. Scale and rotation are the object's Transform.
//
// Layout (done by the interface system each frame and before hit tests) writes the object's
// local position from these values. A local position changed from outside (a tween, a
// SetPosition) is read back as a new anchored position at the next layout, so moves and
// anchoring work together; a parent that resizes keeps each child's anchored position.
#include "engine/core/component.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class Mask;

enum class RectEdge { Left, Right, Top, Bottom };
enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    void Reflect(FieldVisitor& v) override {
        v.Field("anchorMin", anchorMin);
        v.Field("anchorMax", anchorMax);
        v.Field("pivot", pivot);
        v.Field("anchoredPosition", anchoredPosition_);
        v.Field("sizeDelta", sizeDelta);
    }
    void Awake() override;

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Corners relative to the anchors: offsetMin = bottom-left, offsetMax = top-right.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Pins the element to one edge of the parent, `inset` in from it, `size` long across it.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
    // Sets the size along an axis as the anchors now stand (uses the last layout of the parent).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // Results of the last layout. rect() is in the element's own space, relative to its pivot.
    const Rect& rect() const { return rect_; }
    Vec2 size() const { return rect_.size(); }
    const Affine2D& localToScreen() const { return toScreen_; }
    // Axis-aligned bounds on screen (pixels, origin bottom-left).
    Rect screenRect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vec2 out[4]) const;
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    bool laidOut() const { return laidOut_; }
    // The Transform's local position when the last layout ran (moves since then are not in
    // localToScreen() yet).
    Vec2 laidOutLocalPosition() const { return laidOutLocal_; }

    // A visual scale on top of the Transform's (press feedback) that neither tweens nor the
    // Transform see.
    float visualScale() const { return visualScale_; }
    void SetVisualScale(float s) { visualScale_ = s; }

    // Interface components on the same object register here while enabled, so layout finds
    // them without searching.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    Mask* mask() const { return mask_; }
    Canvas* canvas() const { return canvas_; }

    // Called by the layout pass.
    void ApplyLayout(const Rect& parentRect, const Transform* parent);
    void SetLayoutResult(const Rect& rect, const Affine2D& toScreen);

private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class Mask;
    friend class Canvas;

    Vec2 anchorOffset(const Rect& parentRect) const;

    Vec2 anchoredPosition_;
    float visualScale_ = 1;
    Rect rect_;
    Rect parentRect_;
    Affine2D toScreen_;
    Affine2D toLocal_;
    bool invertible_ = false;
    bool laidOut_ = false;
    Vec2 laidOutLocal_;
    // Position sync with the Transform.
    bool synced_ = false;
    Vec2 lastLocal_;
    Vec2 lastOffset_;
    const Transform* lastParent_ = nullptr;

    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Mask* mask_ = nullptr;
    Canvas* canvas_ = nullptr;
};

// The object's RectTransform, added when missing.
RectTransform& EnsureRectTransform(SceneObject& object);

}  // namespace engine::ui
