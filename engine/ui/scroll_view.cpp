/*
 * Turns pointer drags into movement of a content element and, once the drag ends, coasts it or
 * springs it back to the view's edges. The drag handlers place the content from where the drag
 * began; LateUpdate measures the resulting speed during the drag and spends it afterwards. Both
 * ask OffsetToBounds how far the content is out of place, in the viewport's own space, and move it
 * through MoveContentTo. The normalized getters and setters run a layout first, then map the same
 * bounds to a 0..1 position.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Set(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

// How far past an edge the content shows when dragged `over` beyond it: the further it is
// pulled, the less it follows, never more than the view's size.
float RubberBand(float over, float viewSize) {
    // Guards the division below. With over = 100 and a view of 400, k = 1 - 1 / 1.1375 = 0.121, so
    // the content shows about 48 past the edge.
    if (viewSize <= 0) return 0;
    const float k = 1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f);
    return std::copysign(k * viewSize, over);
}

// A critically damped spring towards target, reaching it in about smoothTime.
float SpringTowards(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without overshooting on long frames. At smoothTime 0.1 and dt 1/60, x =
    // 0.333 and decay = 0.717: from rest 100 away, the first step leaves about 95.6 to go.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    return target + (change + temp) * decay;
}

}  // namespace

void ScrollView::Awake() {
    EnsureRectTransform(sceneObject());
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2();
    // Otherwise a drag right after re-enabling could take its speed from a position recorded
    // before the disable.
    hasPrevious_ = false;
}

RectTransform* ScrollView::Content() const {
    return dynamic_cast<RectTransform*>(ObjectRegistry::Resolve(content.Id()));
}

RectTransform* ScrollView::Viewport() const {
    if (auto* v = dynamic_cast<RectTransform*>(ObjectRegistry::Resolve(viewport.Id()))) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollView::ViewBounds() const {
    RectTransform* v = Viewport();
    return v ? v->rect() : Rect();
}

// The box around the content's four corners, so rotated content counts with its full extent. Empty
// when an element is missing or the viewport cannot map screen points back.
Rect ScrollView::ContentBounds() const {
    RectTransform* c = Content();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    Vec2 corners[4];
    c->GetScreenCorners(corners);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p;
        if (!v->ScreenToLocal(corners[i], p)) return {};
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    // Moves made since the last layout (drags, inertia) are not in the screen corners yet.
    const Vec3 now = c->transform().localPosition();
    // Added without conversion, which relies on the content being a direct child of the viewport.
    const Vec2 shift = Vec2(now.x, now.y) - c->laidOutLocalPosition();
    return Rect::MinMax(x0 + shift.x, y0 + shift.y, x1 + shift.x, y1 + shift.y);
}

// An axis that is switched off reports 0. With a view of 0..400 and content of 0..1000, a delta of
// -700 puts the right end at 300, so the offset is +100.
Vec2 ScrollView::OffsetToBounds(Vec2 delta) const {
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    Vec2 offset;
    if (horizontal) {
        const float x0 = c.xMin() + delta.x, x1 = c.xMax() + delta.x;
        if (c.width <= view.width || x0 > view.xMin())
            offset.x = view.xMin() - x0;  // short content stays at the left
        else if (x1 < view.xMax())
            offset.x = view.xMax() - x1;
    }
    if (vertical) {
        const float y0 = c.yMin() + delta.y, y1 = c.yMax() + delta.y;
        if (c.height <= view.height || y1 < view.yMax())
            offset.y = view.yMax() - y1;  // short content stays at the top
        else if (y0 > view.yMin())
            offset.y = view.yMin() - y0;
    }
    return offset;
}

void ScrollView::MoveContentTo(Vec2 anchored) {
    RectTransform* c = Content();
    if (!c) return;
    const Vec2 now = c->anchoredPosition();
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    // An unchanged position is not written again.
    if (anchored == now) return;
    c->SetAnchoredPosition(anchored);
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    RectTransform* c = Content();
    RectTransform* v = Viewport();
    // Pointer and content starts stay fixed for the whole drag, so OnDrag works from totals and no
    // rounding builds up between events.
    if (!c || !v || !v->ScreenToLocal(e.position, dragStartPointer_)) return;
    dragging_ = true;
    velocity_ = Vec2();
    dragStartContent_ = c->anchoredPosition();
}

void ScrollView::OnDrag(const PointerEvent& e) {
    RectTransform* c = Content();
    RectTransform* v = Viewport();
    Vec2 pointer;
    if (!dragging_ || !c || !v || !v->ScreenToLocal(e.position, pointer)) return;
    Vec2 want = dragStartContent_ + (pointer - dragStartPointer_);
    const Vec2 current = c->anchoredPosition();
    // The bounds are measured where the content stands now, so the delta is taken from there and
    // not from the drag's start.
    const Vec2 offset = OffsetToBounds(want - current);
    if (movementType == ScrollMovement::Clamped) {
        want = want + offset;
    } else if (movementType == ScrollMovement::Elastic) {
        const Rect view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            const float over = Get(offset, axis);
            if (over == 0) continue;
            // `over` points back inside, so this is the position exactly at the edge; subtracting
            // the damped pull then puts the content past it again by less than the finger moved.
            const float pulled = Get(want, axis) + over;
            Set(want, axis, pulled - RubberBand(over, Get(view.size(), axis)));
        }
    }
    MoveContentTo(want);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::LateUpdate() {
    RectTransform* c = Content();
    if (!c) return;
    const float dt = scene().time().unscaledDeltaTime;
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition();
    if (!dragging_) {
        const Vec2 offset = OffsetToBounds(Vec2());
        for (int axis = 0; axis < 2; ++axis) {
            const bool enabled = axis == 0 ? horizontal : vertical;
            float speed = Get(velocity_, axis);
            if (!enabled) {
                speed = 0;
            } else if (movementType == ScrollMovement::Elastic && Get(offset, axis) != 0) {
                // The spring takes over from coasting as soon as the content is past an edge,
                // starting with the speed it had, and does so with inertia off too.
                const float target = Get(pos, axis) + Get(offset, axis);
                float p = SpringTowards(Get(pos, axis), target, speed, elasticity, dt);
                if (std::fabs(p - target) < 0.5f) p = target, speed = 0;
                Set(pos, axis, p);
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135
                // and 1/60 s the factor is 0.967, and 60 such frames leave 0.135. The cutoff below
                // is needed because multiplying alone would approach zero without stopping.
                speed *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(speed) < 1) speed = 0;
                Set(pos, axis, Get(pos, axis) + speed * dt);
            } else {
                speed = 0;
            }
            Set(velocity_, axis, speed);
        }
        if (movementType == ScrollMovement::Clamped) {
            // Checked again with the planned step, since the first offset was measured before
            // coasting moved pos.
            const Vec2 fix = OffsetToBounds(pos - c->anchoredPosition());
            pos = pos + fix;
            if (fix.x != 0) velocity_.x = 0;
            if (fix.y != 0) velocity_.y = 0;
        }
        MoveContentTo(pos);
    } else if (inertia && hasPrevious_) {
        // Smoothed drag speed, which the content keeps when the finger lets go.
        const Vec2 now = (pos - previousPosition_) * (1.0f / dt);
        // A sixth of the difference at 60 frames per second: a steady 600 reads 100 after one
        // frame, then 183.
        const float k = std::min(1.0f, dt * 10.0f);
        velocity_ = velocity_ + (now - velocity_) * k;
    }
    previousPosition_ = c->anchoredPosition();
    hasPrevious_ = true;
}

// With a view of 0..400 and content of -150..850, span is 600 and the result 150 / 600 = 0.25.
// Content no larger than the view has no range to divide by and gives just 0 or 1.
float ScrollView::Normalized(int axis) {
    UiSystem::Of(scene()).Layout();
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    const float span = Get(c.size(), axis) - Get(view.size(), axis);
    const float viewMin = Get(view.min(), axis), contentMin = Get(c.min(), axis);
    if (span <= 0) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / span;
}

// The inverse of Normalized: 0.25 in the same example asks for a content minimum of -150.
void ScrollView::SetNormalized(int axis, float v) {
    UiSystem::Of(scene()).Layout();
    RectTransform* content = Content();
    if (!content) return;
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    const float span = Get(c.size(), axis) - Get(view.size(), axis);
    if (span <= 0) return;
    const float wantMin = Get(view.min(), axis) - Clamp01(v) * span;
    Vec2 pos = content->anchoredPosition();
    Set(pos, axis, Get(pos, axis) + wantMin - Get(c.min(), axis));
    // Bypasses MoveContentTo, so code can also position an axis that dragging may not move.
    content->SetAnchoredPosition(pos);
    velocity_ = Vec2();
}

float ScrollView::horizontalNormalizedPosition() {
    return Normalized(0);
}
float ScrollView::verticalNormalizedPosition() {
    return Normalized(1);
}
void ScrollView::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(0, v);
}
void ScrollView::SetVerticalNormalizedPosition(float v) {
    SetNormalized(1, v);
}

}  // namespace engine::ui
