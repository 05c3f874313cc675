/*
 * Keeps an element's anchored position and its Transform's local position in step, and answers
 * where the element lies on screen. ApplyLayout places it from the parent's rect and remembers the
 * offset and position it used. A local position that differs later means the transform was moved
 * directly, and that move is taken over into the anchored position. SetLayoutResult stores the
 * rect and screen mapping that the corner and hit tests read, so their answers date from the last
 * such call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene.h"

namespace engine::ui {

void RectTransform::Awake() {
    const Vec3 p = transform().localPosition();
    // Taken as the baseline, so only a move made after this point overrides the stored anchored
    // position at the first layout.
    lastLocal_ = {p.x, p.y};
    synced_ = false;
}

Vec2 RectTransform::anchoredPosition() const {
    if (synced_) {
        const Vec3 p = transform().localPosition();
        // With a last offset of (100, 50), a transform moved to (130, 50) reads as (30, 0).
        // Nothing is stored here; ApplyLayout does that.
        if (p.x != lastLocal_.x || p.y != lastLocal_.y) return Vec2(p.x, p.y) - lastOffset_;
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    if (!synced_) return;  // the first layout places it
    const Vec3 p = transform().localPosition();
    const Vec2 local = lastOffset_ + v;
    transform().SetLocalPosition({local.x, local.y, p.z});
    // Recorded so that this write is not later mistaken for a move from outside.
    lastLocal_ = local;
}

// Distance from the lower anchor corner to the rect's lower corner. The anchors' span cancels out,
// so the parent's size is not needed.
Vec2 RectTransform::offsetMin() const {
    const Vec2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    const Vec2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower corner while the upper stays put. With sizeDelta.x 100, pivot 0.5 and position
// 0, going from -50 to -30 gives size 80 and position 10, so the upper offset remains 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 change = v - offsetMin();
    sizeDelta = sizeDelta - change;
    const Vec2 a = anchoredPosition();
    SetAnchoredPosition({a.x + change.x * (1 - pivot.x), a.y + change.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 change = v - offsetMax();
    sizeDelta = sizeDelta + change;
    const Vec2 a = anchoredPosition();
    // The mirror case weights by pivot alone, which keeps the lower corner in place.
    SetAnchoredPosition({a.x + change.x * pivot.x, a.y + change.y * pivot.y});
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const bool vertical = edge == RectEdge::Top || edge == RectEdge::Bottom;
    const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 pos = anchoredPosition();
    if (vertical) {
        // With both anchors on the edge their span is zero, so sizeDelta is the full size on this
        // axis.
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = size;
        pos.y = fromEnd ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
    } else {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = size;
        // From the right edge, inset 10, size 100 and pivot 0.5 give -60, which puts the element's
        // right side at -10.
        pos.x = fromEnd ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
    }
    SetAnchoredPosition(pos);
}

// Uses the parent rect of the last ApplyLayout: in a parent 400 wide with anchors 0 and 1, asking
// for 300 stores -100. The rect itself changes only at the next layout.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parentRect_.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentRect_.height * (anchorMax.y - anchorMin.y);
}

Vec2 RectTransform::anchorOffset(const Rect& p) const {
    // The anchors' span inside the parent, and within it the point the pivot sits on.
    const float x0 = p.x + anchorMin.x * p.width, x1 = p.x + anchorMax.x * p.width;
    const float y0 = p.y + anchorMin.y * p.height, y1 = p.y + anchorMax.y * p.height;
    return {x0 + (x1 - x0) * pivot.x, y0 + (y1 - y0) * pivot.y};
}

void RectTransform::ApplyLayout(const Rect& parentRect, const Transform* parent) {
    const Vec2 offset = anchorOffset(parentRect);
    const Vec3 p = transform().localPosition();
    const Vec2 local(p.x, p.y);
    const bool moved = local.x != lastLocal_.x || local.y != lastLocal_.y;
    if (!synced_ || parent != lastParent_) {
        // Fresh or re-parented: a position set since then wins over the stored one.
        if (moved) anchoredPosition_ = local - offset;
    } else if (moved) {
        // The old offset is right here, because the move was made against it even if the parent
        // has been resized since.
        anchoredPosition_ = local - lastOffset_;
    }
    const Vec2 want = offset + anchoredPosition_;
    if (want.x != p.x || want.y != p.y) transform().SetLocalPosition({want.x, want.y, p.z});
    lastLocal_ = want;
    lastOffset_ = offset;
    lastParent_ = parent;
    synced_ = true;

    parentRect_ = parentRect;
    // Anchors 0.25 and 0.75 in a parent 400 wide span 200; a sizeDelta of -20 leaves 180, and with
    // pivot 0.5 the rect starts at x = -90.
    const Vec2 size((anchorMax.x - anchorMin.x) * parentRect.width + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * parentRect.height + sizeDelta.y);
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetLayoutResult(const Rect& rect, const Affine2D& toScreen) {
    rect_ = rect;
    toScreen_ = toScreen;
    // A mapping that cannot be inverted, such as one with zero scale, makes ScreenToLocal fail, so
    // the element contains no screen point.
    invertible_ = toScreen.Invert(toLocal_);
    laidOut_ = true;
    const Vec3 p = transform().localPosition();
    laidOutLocal_ = {p.x, p.y};
}

// The upright box around all four corners; for a rotated element it is larger than the element
// itself.
Rect RectTransform::screenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    out[0] = toScreen_.Apply({rect_.xMin(), rect_.yMin()});
    out[1] = toScreen_.Apply({rect_.xMin(), rect_.yMax()});
    out[2] = toScreen_.Apply({rect_.xMax(), rect_.yMax()});
    out[3] = toScreen_.Apply({rect_.xMax(), rect_.yMin()});
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    if (!invertible_) return false;
    local = toLocal_.Apply(screen);
    return true;
}

// Tested in local space, so a rotated element is hit only within its real outline, not in the
// whole of screenRect.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

RectTransform& EnsureRectTransform(SceneObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

}  // namespace engine::ui
