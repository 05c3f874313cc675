#pragma once
// Components that react to pointers implement this next to Component. A press goes to the
// nearest object, from the hit element up its parents, with a pointer handler; drags go to the
// nearest one that wants drags (a scroll view around a button takes the drag, and the button
// then gets no click).
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 pressPosition;  // where the finger went down
    Vec2 delta;          // movement since the previous event of this finger
    // The object whose handlers got the press (the "selected" object), and the element the
    // press landed on.
    Handle<SceneObject> pressObject;
    Handle<SceneObject> hitObject;
    // The finger was taken away (platform cancel, or a drag took over): no click follows.
    bool cancelled = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnPointerUp(const PointerEvent& e) {}
    // Down and up on the same handler object, with no drag in between.
    virtual void OnPointerClick(const PointerEvent& e) {}
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnEndDrag(const PointerEvent& e) {}
};

}  // namespace engine::ui
