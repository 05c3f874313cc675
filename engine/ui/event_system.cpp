/*
 * Finds the elements under a point and turns finger downs, moves and ups into handler calls.
 * PointerDown picks the objects that take the press and the drag from the topmost hit and stores
 * them under the finger's index. PointerMove and PointerUp work from that record, so a finger
 * stays bound to what it went down on; the release casts again only to decide on a click. Handlers
 * may destroy objects or end presses during a call, so targets are kept as handles and records are
 * copied before delivery.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

// The enabled pointer handlers of an object, collected first so a handler that adds or
// removes components does not disturb the walk.
std::vector<Handle<Component>> HandlersOf(SceneObject* object, bool dragOnly) {
    std::vector<Handle<Component>> out;
    if (!object) return out;
    for (const auto& c : object->components()) {
        if (c->isDestroying() || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && (!dragOnly || h->WantsDrag())) out.push_back(Handle<Component>(c.get()));
    }
    return out;
}

// Searches from the hit object itself upwards. Drag handlers are a subset of all handlers, so the
// drag search ends at the same object as the plain one or at one above it; a press and a drag can
// therefore go to different objects.
SceneObject* FindUp(SceneObject* hit, bool dragOnly) {
    for (SceneObject* o = hit; o;
         o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr) {
        if (!HandlersOf(o, dragOnly).empty()) return o;
    }
    return nullptr;
}

template <class F>
void Deliver(const Handle<SceneObject>& target, bool dragOnly, F&& call) {
    // A target that is gone gives an empty list, so nothing is called. The handles are resolved
    // again one by one, because an earlier call in this loop can destroy a later handler.
    for (const Handle<Component>& h : HandlersOf(target.Get(), dragOnly)) {
        Component* c = h.Get();
        if (!c || c->isDestroying()) continue;  // an earlier handler destroyed it
        call(*dynamic_cast<PointerHandler*>(c));
    }
}

}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 p) {
    // The node list is read after the layout, so hits match the tree as it stands now.
    ui_.Layout();
    std::vector<RaycastHit> hits;
    const auto& nodes = ui_.nodes();
    // Walks from the last node to the first, which puts the topmost hit at the front. The
    // decrement sits in the test because the index is unsigned: three nodes give 2, 1, 0, and an
    // empty list ends at once.
    for (size_t i = nodes.size(); i-- > 0;) {
        const UiNode& n = nodes[i];
        if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.clipped && !n.clip.Contains(p)) continue;
        if (!n.rect->ContainsScreenPoint(p)) continue;
        RaycastHit hit;
        hit.object = Handle<SceneObject>(&n.rect->sceneObject());
        hit.graphic = Handle<Graphic>(n.graphic);
        hit.screenPosition = p;
        hit.sortOrder = n.sortOrder;
        hit.depth = static_cast<int>(hits.size());
        hits.push_back(hit);
    }
    return hits;
}

bool EventSystem::IsScreenPointOverUI(Vec2 p) {
    return !RaycastAll(p).empty();
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    // Without a scene, a touch system or a finger of that index, the answer is false.
    Touch* touch = ui_.scene() ? ui_.scene()->GetSystem<Touch>() : nullptr;
    FingerPtr f = touch ? touch->FindFinger(fingerId) : nullptr;
    return f && IsScreenPointOverUI(f->screenPosition);
}

SceneObject* EventSystem::FindPointerHandlerObject(SceneObject* hit) {
    return FindUp(hit, false);
}

PointerEvent EventSystem::MakeEvent(const Finger& f, const Press& press) const {
    PointerEvent e;
    e.fingerId = f.index;
    e.position = f.screenPosition;
    e.pressPosition = press.pressPosition;
    e.delta = f.screenPosition - press.lastPosition;
    e.pressObject = press.pressObject;
    e.hitObject = press.hitObject;
    return e;
}

void EventSystem::PointerDown(const Finger& f) {
    const auto hits = RaycastAll(f.screenPosition);
    SceneObject* hit = hits.empty() ? nullptr : hits.front().object.Get();
    Press press;
    press.hitObject = Handle<SceneObject>(hit);
    press.pressObject = Handle<SceneObject>(FindUp(hit, false));
    press.dragObject = Handle<SceneObject>(FindUp(hit, true));
    // Equal positions give the down event a zero delta.
    press.pressPosition = press.lastPosition = f.screenPosition;
    // Stored before the handlers run, and replaces any older record under the same index.
    presses_[f.index] = press;
    const PointerEvent e = MakeEvent(f, press);
    Deliver(press.pressObject, false, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(const Finger& f) {
    auto it = presses_.find(f.index);
    if (it == presses_.end()) return;
    Press press = it->second;  // handlers may end presses; work on a copy
    if (!press.dragging && press.dragObject.Get()) {
        const Vec2 moved = f.screenPosition - press.pressPosition;
        const Vec2 screen = ui_.screenSize();
        // In a 1080x1920 window the default is 0.012 * 1080 = 12.96 pixels, so a finger 12 pixels
        // away is still a tap and one 13 pixels away drags.
        const float threshold =
            dragThreshold > 0 ? dragThreshold : 0.012f * std::min(screen.x, screen.y);
        if (moved.Length() >= threshold) {
            press.dragging = true;
            // Stays false for the rest of the press, so bringing the finger back to its start does
            // not click.
            press.eligibleForClick = false;
            PointerEvent begin = MakeEvent(f, press);
            begin.position = press.pressPosition;  // the drag starts where the finger went down
            begin.delta = Vec2();
            Deliver(press.dragObject, true, [&](PointerHandler& h) { h.OnBeginDrag(begin); });
            // An object that takes both the press and the drag keeps its press and gets
            // OnPointerUp when the finger lifts.
            if (!(press.pressObject == press.dragObject)) {
                // The drag takes the finger: the pressed element lets go without a click.
                PointerEvent up = MakeEvent(f, press);
                up.cancelled = true;
                Deliver(press.pressObject, false, [&](PointerHandler& h) { h.OnPointerUp(up); });
                // Cleared so that PointerUp does not deliver a second release to it.
                press.pressObject = nullptr;
            }
        }
    }
    // The move that crosses the threshold delivers OnBeginDrag and then OnDrag. The delta counts
    // from the previous move: after steps of 8 and 6 pixels the first OnDrag reports 6, while
    // position minus pressPosition is 14.
    if (press.dragging) {
        const PointerEvent e = MakeEvent(f, press);
        Deliver(press.dragObject, true, [&](PointerHandler& h) { h.OnDrag(e); });
    }
    press.lastPosition = f.screenPosition;
    // Looked up again because a handler may have ended the press; the old iterator could be stale,
    // and inserting would bring the press back.
    if (auto again = presses_.find(f.index); again != presses_.end()) again->second = press;
}

void EventSystem::PointerUp(const Finger& f, bool cancelled) {
    auto it = presses_.find(f.index);
    if (it == presses_.end()) return;
    const Press press = it->second;
    // Removed before any handler runs, so a call that comes back in here for this finger finds no
    // press.
    presses_.erase(it);
    PointerEvent e = MakeEvent(f, press);
    e.cancelled = cancelled;
    Deliver(press.pressObject, false, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // A click needs a press that was neither cancelled nor dragged, a target that outlived
    // OnPointerUp, and a topmost hit that leads up to that same target. The cast runs after
    // OnPointerUp, so changes made by that handler count.
    if (!cancelled && press.eligibleForClick && press.pressObject.Get()) {
        const auto hits = RaycastAll(f.screenPosition);
        SceneObject* under = FindUp(hits.empty() ? nullptr : hits.front().object.Get(), false);
        if (under && under == press.pressObject.Get())
            Deliver(press.pressObject, false, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    // Runs for cancelled drags too, with the event's cancelled flag set, so each begun drag is
    // closed while its object lives.
    if (press.dragging) Deliver(press.dragObject, true, [&](PointerHandler& h) { h.OnEndDrag(e); });
}

}  // namespace engine::ui
