#pragma once
// The interface of one scene: knows its canvases and the window size, lays every canvas out,
// turns the visible elements into a 2D draw list for the renderer, and owns the event system
// that the touch layer reports to.
//
// Layout runs late in every frame and again before each hit test and each draw-list build, so
// results always reflect the latest moves. Draw order: canvases by sort order, then each tree
// depth-first in sibling order (a later sibling draws over an earlier one).
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/event_system.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

// One laid-out element, in draw order. Pointers are valid until objects are next freed.
struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // null when the element draws nothing
    bool drawGraphic = true;     // false for a mask that hides its own graphic
    bool clipped = false;
    Rect clip;  // screen space, when clipped
    float alpha = 1;
    bool blocksRaycasts = true;
    int sortOrder = 0;
};

class UiSystem : public SceneSystem {
public:
    // The scene's interface system, created and hooked to the scene's touch layer on first use.
    static UiSystem& Of(Scene& scene);

    UiSystem();
    ~UiSystem() override;
    int Order() const override { return 1000; }
    void LateUpdate(Scene& scene, float dt) override { Layout(); }
    void OnObjectDestroyed(Object& object) override { nodes_.clear(); }

    // Window size in pixels; also given to the scene's touch layer. 1080x1920 until set.
    void SetScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }

    void Layout();
    const std::vector<UiNode>& nodes() const { return nodes_; }
    // Lays out, then replaces `out` with this frame's interface quads.
    void BuildDrawList(DrawList2D& out);

    EventSystem& events() { return *events_; }
    Scene* scene() const { return scene_; }

    // Canvases register themselves while enabled.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

private:
    struct Bucket {
        int sortOrder;
        std::vector<UiNode> nodes;
    };
    struct Parent {
        Rect rect;
        const Transform* transform;
        Affine2D toScreen;
        bool clipped;
        Rect clip;
        float alpha;
        bool blocks;
        size_t bucket;
    };
    void Attach(Scene& scene);
    void Visit(SceneObject& object, const Parent& parent, bool isRoot);

    Scene* scene_ = nullptr;
    Vec2 screen_{1080, 1920};
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Bucket> buckets_;
    std::vector<UiNode> nodes_;
    std::shared_ptr<EventSystem> events_;
};

}  // namespace engine::ui
