#pragma once
// Scrolls a content element inside a viewport by dragging, with inertia after release and an
// elastic (or hard) stop at the content's edges. Put a Mask on the viewport to clip the
// content. Normalized positions run 0..1: horizontal 0 shows the left end, vertical 1 the top.
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class ScrollMovement { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollView : public Component, public PointerHandler {
    ENGINE_COMPONENT(ScrollView)
public:
    Handle<RectTransform> content;   // a child of the viewport
    Handle<RectTransform> viewport;  // null: this element
    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back from past an edge
    bool inertia = true;
    // Share of the speed left after one second of coasting.
    float decelerationRate = 0.135f;

    void Reflect(FieldVisitor& v) override {
        v.Field("content", content);
        v.Field("viewport", viewport);
        v.Field("horizontal", horizontal);
        v.Field("vertical", vertical);
        v.Field("movementType", movementType);
        v.Field("elasticity", elasticity);
        v.Field("inertia", inertia);
        v.Field("decelerationRate", decelerationRate);
    }
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool WantsDrag() const override { return isActiveAndEnabled(); }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vec2(); }
    bool isDragging() const { return dragging_; }

private:
    RectTransform* Content() const;
    RectTransform* Viewport() const;
    // Bounds in the viewport's own space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // How far the content must move to sit inside the view after moving by `delta`.
    Vec2 OffsetToBounds(Vec2 delta) const;
    void MoveContentTo(Vec2 anchored);
    void SetNormalized(int axis, float v);
    float Normalized(int axis);

    bool dragging_ = false;
    Vec2 velocity_;
    Vec2 dragStartContent_;
    Vec2 dragStartPointer_;
    Vec2 previousPosition_;
    bool hasPrevious_ = false;
};

}  // namespace engine::ui
