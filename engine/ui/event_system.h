#pragma once
// Pointer hits on the interface, and the delivery of presses, releases, clicks and drags to
// pointer handlers. Hits respect draw order (later siblings and higher canvas sort orders are
// on top), masks, canvas groups that do not block raycasts, and graphics that are not raycast
// targets. The touch layer asks it whether a finger is over the interface.
#include <map>
#include <vector>

#include "engine/input/pointer_sink.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Graphic;
class UiSystem;

struct RaycastHit {
    Handle<SceneObject> object;  // the hit element
    Handle<Graphic> graphic;
    Vec2 screenPosition;
    int sortOrder = 0;  // of the canvas it belongs to
    int depth = 0;      // 0 for the topmost hit
};

class EventSystem : public PointerSink {
public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // Everything under the point, topmost first (lays the interface out first).
    std::vector<RaycastHit> RaycastAll(Vec2 screenPosition);
    // The finger (by index) is down and over an element that takes hits.
    bool IsPointerOverUI(int fingerId);
    bool IsScreenPointOverUI(Vec2 screenPosition);
    // The nearest object from `hit` up its parents with an enabled pointer handler, or null.
    static SceneObject* FindPointerHandlerObject(SceneObject* hit);

    // Screen pixels a finger must travel before a drag starts; 0 picks 1.2% of the window's
    // shorter side, so taps on dense screens do not turn into drags.
    float dragThreshold = 0;

    // PointerSink (called by the touch layer).
    bool IsOverUi(Vec2 screenPosition) override { return IsScreenPointOverUI(screenPosition); }
    void PointerDown(const Finger& finger) override;
    void PointerMove(const Finger& finger) override;
    void PointerUp(const Finger& finger, bool cancelled) override;

private:
    struct Press {
        Handle<SceneObject> pressObject;
        Handle<SceneObject> dragObject;
        Handle<SceneObject> hitObject;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    PointerEvent MakeEvent(const Finger& finger, const Press& press) const;

    UiSystem& ui_;
    std::map<int, Press> presses_;
};

}  // namespace engine::ui
