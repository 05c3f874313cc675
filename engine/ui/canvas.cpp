/*
 * Ties canvases, canvas groups and masks to the rect transform of their own object, and fits root
 * canvases to the window. Each component makes sure of a RectTransform on waking, writes itself
 * into that rect's back pointer when enabled, and takes itself out when disabled. FitScreen asks
 * ScaleFor for the scale, derives the canvas size from it, then places the transform and the rect.
 * Interaction checks walk up the transform parents and read the groups found there.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Canvas::Awake() {
    rect_ = &EnsureRectTransform(sceneObject());
}

void Canvas::OnEnable() {
    if (RectTransform* rt = rect_.Get()) rt->canvas_ = this;
    UiSystem::Of(scene()).AddCanvas(this);
}

void Canvas::OnDisable() {
    RectTransform* rt = rect_.Get();
    // Another canvas on the same object may have taken the pointer since, so only our own entry is
    // cleared.
    if (rt && rt->canvas_ == this) rt->canvas_ = nullptr;
    if (UiSystem* ui = scene().GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}

bool Canvas::isRoot() const {
    // The walk starts at the parent and skips disabled canvases, so a nested canvas counts as a
    // root while those above it are off.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        Canvas* c = t->sceneObject().GetComponent<Canvas>();
        if (c && c->isActiveAndEnabled()) return false;
    }
    return true;
}

float Canvas::ScaleFor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Zero or negative sizes have no usable ratio or logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    // With a 1080x1920 reference and a 2160x1920 window, w is 1 and h is 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

void Canvas::FitScreen(Vec2 screen) {
    scale_ = ScaleFor(screen);
    size_ = {screen.x / scale_, screen.y / scale_};
    Transform& t = transform();
    const Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (!t.parent()) {
        if (!(t.localPosition() == centre)) t.SetLocalPosition(centre);
        if (!(t.localRotation() == Quat::Identity())) t.SetLocalRotation(Quat::Identity());
        const Vec3 s{scale_, scale_, 1};
        if (!(t.localScale() == s)) t.SetLocalScale(s);
    } else {
        // Under a plain object: cancel whatever that object does to it.
        t.SetPosition(centre);
        t.SetRotation(Quat::Identity());
        // With a parent scale of 2 and a canvas scale of 3, the local scale becomes 1.5. A parent
        // scale near zero cannot be divided out, so the value is used as it is.
        const Vec3 ps = t.parent()->lossyScale();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        t.SetLocalScale({div(scale_, ps.x), div(scale_, ps.y), 1});
    }
    if (RectTransform* rt = rect_.Get()) {
        // The transform sits at the window's centre, so a centred pivot makes the rect reach half
        // its size to each side.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = size_;
    }
}

void CanvasGroup::Awake() {
    rect_ = &EnsureRectTransform(sceneObject());
}

void CanvasGroup::OnEnable() {
    if (RectTransform* rt = rect_.Get()) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
    RectTransform* rt = rect_.Get();
    if (rt && rt->group_ == this) rt->group_ = nullptr;
}

void Mask::Awake() {
    rect_ = &EnsureRectTransform(sceneObject());
}

void Mask::OnEnable() {
    if (RectTransform* rt = rect_.Get()) rt->mask_ = this;
}

void Mask::OnDisable() {
    RectTransform* rt = rect_.Get();
    if (rt && rt->mask_ == this) rt->mask_ = nullptr;
}

bool GroupsAllowInteraction(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->sceneObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled() || g->isDestroying()) continue;
            // This test comes before ignoreParentGroups, so a group that ignores its parents can
            // still refuse for itself.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace engine::ui
