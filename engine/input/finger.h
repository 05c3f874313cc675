#pragma once
// One finger on the screen (the mouse counts as a finger while a button is held). Screen
// positions are pixels with the origin at the bottom-left corner and +y up, the same space the
// interface lays out in.
#include <memory>

#include "engine/core/math.h"

namespace engine {

enum class FingerPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

enum class PointerSource : uint8_t { Mouse, Touch, Injected };

struct Finger {
    // Small index: the lowest one free when the finger went down (the first finger is 0).
    int index = 0;
    PointerSource source = PointerSource::Touch;
    FingerPhase phase = FingerPhase::Began;
    Vec2 screenPosition;
    Vec2 startScreenPosition;
    // Movement since the previous finger update notification.
    Vec2 screenDelta;
    // Scene time (unscaled seconds) when the finger went down.
    double startTime = 0;
    // Over an interface element that takes pointer hits, when it went down / now.
    bool startedOverUi = false;
    bool isOverUi = false;
    // False once the finger has been lifted; holders of a FingerPtr may keep reading it.
    bool isActive = true;
};

using FingerPtr = std::shared_ptr<const Finger>;

}  // namespace engine
