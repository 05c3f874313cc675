/*
 * Flattens a scene's canvas trees into a draw-ordered node list and turns that into quads. Layout
 * picks the active root canvases, and Visit walks down each tree, handing rect, transform, clip
 * and alpha from parent to child and filing nodes into buckets. The buckets are then sorted and
 * joined into nodes_. BuildDrawList runs Layout first and lets each visible node's graphic fill a
 * UiMesh.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/frame_profile.h"
#include "engine/input/touch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

// Without rotation the result is plain scale and offset, so the full matrix is skipped.
// visualScale multiplies the scale but not the position, so an element grows around its own
// origin.
Affine2D LocalAffine(const Transform& t, float visualScale) {
    const Vec3& p = t.localPosition();
    const Vec3& s = t.localScale();
    if (t.localRotation() == Quat::Identity())
        return {s.x * visualScale, 0, 0, s.y * visualScale, p.x, p.y};
    return Affine2D::FromMat4(Mat4::TRS(p, t.localRotation(), s * visualScale));
}

// Takes in all four corners because under rotation any of them can be the extreme one; the result
// is the upright box around the turned rectangle.
Rect ScreenBounds(const Rect& r, const Affine2D& m) {
    const Vec2 c[4] = {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()),
                       m.Apply({r.xMax(), r.yMin()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) {
    UiSystem& ui = scene.GetOrAddSystem<UiSystem>();
    // A null scene_ marks a system that was just created, so the touch layer is hooked up once.
    if (!ui.scene_) ui.Attach(scene);
    return ui;
}

UiSystem::UiSystem() : events_(std::make_shared<EventSystem>(*this)) {}
UiSystem::~UiSystem() = default;

void UiSystem::Attach(Scene& scene) {
    scene_ = &scene;
    Touch& touch = scene.GetOrAddSystem<Touch>();
    touch.SetPointerSink(events_);
    touch.SetScreenSize(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
}

void UiSystem::SetScreenSize(int width, int height) {
    screen_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    // Before Attach there is no scene to tell; the size waits in screen_ and Attach passes it on.
    if (scene_) scene_->GetOrAddSystem<Touch>().SetScreenSize(width, height);
}

void UiSystem::AddCanvas(Canvas* canvas) {
    const Handle<Canvas> h(canvas);
    // A canvas added twice would otherwise be laid out and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), h) == canvases_.end()) canvases_.push_back(h);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, Handle<Canvas>(canvas));
}

void UiSystem::Layout() {
    PhaseScope phase(FramePhase::Ui);
    // Must come first: the loop below uses h.Get() without a null check.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h.Get(); });
    std::vector<Canvas*> roots;
    for (const auto& h : canvases_) {
        Canvas* c = h.Get();
        if (c->isActiveAndEnabled() && !c->isDestroying() && c->isRoot()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    buckets_.clear();
    for (Canvas* c : roots) {
        c->FitScreen(screen_);
        buckets_.push_back({c->sortOrder, {}});
        Parent top{};
        // An index rather than a pointer, because Visit may append to buckets_ and move its
        // elements.
        top.bucket = buckets_.size() - 1;
        top.alpha = 1;
        top.blocks = true;
        Visit(c->sceneObject(), top, true);
    }
    // Sorted again because nested canvases append buckets during the walk: roots 0 and 3, with a
    // nested 5 under the first, are created as 0, 5, 3. It has to wait until all visits are done,
    // since sorting changes what the stored indices refer to. Equal orders keep their creation
    // order, so a nested canvas stays above its root.
    std::stable_sort(buckets_.begin(), buckets_.end(),
                     [](const Bucket& a, const Bucket& b) { return a.sortOrder < b.sortOrder; });
    nodes_.clear();
    for (auto& b : buckets_)
        nodes_.insert(nodes_.end(), b.nodes.begin(), b.nodes.end());
}

void UiSystem::Visit(SceneObject& object, const Parent& parent, bool isRoot) {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    Transform& t = object.transform();
    RectTransform* rt = object.GetComponent<RectTransform>();
    Parent here = parent;
    here.transform = &t;
    if (isRoot) {
        Canvas* c = rt ? rt->canvas() : nullptr;
        const Vec2 size = c ? c->size() : screen_;
        // Centred on the canvas origin: a 1080x1920 canvas spans -540 to 540 and -960 to 960.
        here.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        here.toScreen = Affine2D::FromMat4(t.localToWorldMatrix());
    } else if (rt) {
        rt->ApplyLayout(parent.rect, parent.transform);
        here.rect = rt->rect();
        here.toScreen = parent.toScreen * LocalAffine(t, rt->visualScale());
    } else {
        // A plain object in the tree groups its children in the rect above it.
        const Vec3& p = t.localPosition();
        // Subtracting the object's offset keeps the rect in place: a left edge at -540 under an
        // object at x = 100 becomes -640.
        here.rect = {parent.rect.x - p.x, parent.rect.y - p.y, parent.rect.width,
                     parent.rect.height};
        here.toScreen = parent.toScreen * LocalAffine(t, 1);
    }
    if (!rt) {
        for (Transform* child : t.children())
            Visit(child->sceneObject(), here, false);
        return;
    }
    rt->SetLayoutResult(here.rect, here.toScreen);

    Canvas* nested = isRoot ? nullptr : rt->canvas();
    // Only the draw order is separated here; the nested canvas still inherits clip, alpha and
    // blocking from its parents.
    if (nested && nested->overrideSorting) {
        buckets_.push_back({nested->sortOrder, {}});
        here.bucket = buckets_.size() - 1;
    }
    if (CanvasGroup* g = rt->canvasGroup(); g && !g->isDestroying()) {
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, or 0.5 when the inner group
        // ignores its parents.
        here.alpha = (g->ignoreParentGroups ? 1.0f : here.alpha) * Clamp01(g->alpha);
        here.blocks = (g->ignoreParentGroups || here.blocks) && g->blocksRaycasts;
    }
    UiNode node;
    node.rect = rt;
    Graphic* g = rt->graphic();
    node.graphic = g && !g->isDestroying() ? g : nullptr;
    Mask* mask = rt->mask();
    if (mask && mask->isDestroying()) mask = nullptr;
    node.drawGraphic = !mask || mask->showMaskGraphic;
    // Copied before the mask below changes the clip, so a mask cuts its descendants but not its
    // own graphic.
    node.clipped = here.clipped;
    node.clip = here.clip;
    node.alpha = here.alpha;
    node.blocksRaycasts = here.blocks;
    node.sortOrder = buckets_[here.bucket].sortOrder;
    buckets_[here.bucket].nodes.push_back(node);

    if (mask) {
        const Rect bounds = ScreenBounds(here.rect, here.toScreen);
        // Nested masks narrow the clip to the area they share.
        here.clip = here.clipped ? here.clip.Intersect(bounds) : bounds;
        here.clipped = true;
    }
    for (Transform* child : t.children())
        Visit(child->sceneObject(), here, false);
}

void UiSystem::BuildDrawList(DrawList2D& out) {
    PhaseScope phase(FramePhase::Ui);
    out.Clear();
    Layout();
    for (const UiNode& n : nodes_) {
        // Nodes skipped here still stay in nodes(), so its other readers see them.
        if (!n.graphic || !n.drawGraphic || n.alpha <= 0) continue;
        UiMesh mesh(out, n.rect->localToScreen(), screen_.y, n.clipped ? &n.clip : nullptr,
                    n.alpha);
        n.graphic->Populate(mesh, n.rect->rect());
    }
}

}  // namespace engine::ui
