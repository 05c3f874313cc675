#pragma once
// The root of an interface tree, drawn over the 3D view. A root canvas covers the window and
// scales a reference layout (1080x1920 by default) to it, matching the window's width, its
// height, or a blend of both. Canvases draw in ascending sort order; a canvas inside another
// draws with its parent unless it overrides the sorting.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class CanvasScaleMode { ScaleWithScreenSize = 0, ConstantPixelSize = 1 };

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height; between blends the two (in log space, so halfway
    // between a wide and a tall window scales like their geometric mean).
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // constant-pixel-size mode
    // Nested canvases only: draw in this canvas's own sort order instead of the parent's.
    bool overrideSorting = false;

    void Reflect(FieldVisitor& v) override {
        v.Field("sortOrder", sortOrder);
        v.Field("scaleMode", scaleMode);
        v.Field("referenceResolution", referenceResolution);
        v.Field("matchWidthOrHeight", matchWidthOrHeight);
        v.Field("scaleFactor", scaleFactor);
        v.Field("overrideSorting", overrideSorting);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The scale for a window of that size.
    float ScaleFor(Vec2 screenSize) const;
    // Results of the last layout: screen pixels per canvas unit, and the canvas size in units.
    float scale() const { return scale_; }
    Vec2 size() const { return size_; }
    bool isRoot() const;
    RectTransform* rectTransform() const { return rect_.Get(); }

    // Places a root canvas over a window of that size (the interface system calls this).
    void FitScreen(Vec2 screenSize);

private:
    Handle<RectTransform> rect_;
    float scale_ = 1;
    Vec2 size_;
};

// Hides and disables a subtree for pointers: alpha multiplies down the tree; interactable and
// blocksRaycasts are and-ed down it unless a group ignores its parents.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Reflect(FieldVisitor& v) override {
        v.Field("alpha", alpha);
        v.Field("interactable", interactable);
        v.Field("blocksRaycasts", blocksRaycasts);
        v.Field("ignoreParentGroups", ignoreParentGroups);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetAlpha(float a) { alpha = Clamp01(a); }

private:
    Handle<RectTransform> rect_;
};

// Clips the element's children to its rect, for drawing and for pointer hits. The element's
// own graphic shows only with showMaskGraphic.
class Mask : public Component {
    ENGINE_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;

    void Reflect(FieldVisitor& v) override { v.Field("showMaskGraphic", showMaskGraphic); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Handle<RectTransform> rect_;
};

// Whether pointers may work the object: every canvas group above it (up to one that ignores
// its parents) is interactable.
bool GroupsAllowInteraction(const SceneObject& object);

}  // namespace engine::ui
