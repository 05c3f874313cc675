#pragma once
// What the touch layer asks of the interface: whether a screen point is over an element that
// takes pointer hits, and where to deliver presses, moves and releases before the game hears
// about the finger.
#include "engine/core/math.h"
#include "engine/input/finger.h"

namespace engine {

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual bool IsOverUi(Vec2 screenPosition) = 0;
    virtual void PointerDown(const Finger& finger) = 0;
    virtual void PointerMove(const Finger& finger) = 0;
    // cancelled: the platform took the finger away; no click may follow.
    virtual void PointerUp(const Finger& finger, bool cancelled) = 0;
};

}  // namespace engine
