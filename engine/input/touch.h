#pragma once
// The touch layer of a scene: turns raw pointer input (touches, the mouse, injected fingers)
// into fingers with small indices and notifies finger down, up and a per-frame update.
//
// Raw input is queued by Feed (from the program's event loop, between frames) and handled
// inside the next scene frame, so every notification and every interface click runs inside a
// frame where destruction is deferred. Per queued event: the interface hears it first (press,
// drag, click), then the finger streams. After the queue, every finger still down gets one
// update notification with its movement since the previous one.
//
// The mouse acts as a finger while any of its buttons is held. Screen positions handed out are
// pixels, origin bottom-left, +y up.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/event_stream.h"
#include "engine/input/finger.h"
#include "engine/input/pointer_sink.h"

namespace engine {

enum class PointerAction : uint8_t { Down, Move, Up, Cancel };

// One event as the touch layer handles it: a finger index and a screen position (y up; NaN for
// an injected lift, which ends where the finger last was). What recordings hold.
struct TouchEvent {
    PointerAction action = PointerAction::Move;
    PointerSource source = PointerSource::Injected;
    int index = -1;  // -1: the mouse hovering with no button held
    Vec2 position;
};

// One raw event, in the platform's terms.
struct PointerInput {
    PointerAction action = PointerAction::Move;
    PointerSource source = PointerSource::Mouse;
    // The platform's id of a touch finger (SDL's touch and finger ids folded into one);
    // ignored for the mouse.
    int64_t deviceId = 0;
    // Mouse: window pixels from the top-left. Touch: 0..1 of the window from the top-left,
    // as touch screens report them.
    float x = 0, y = 0;
    // Mouse button number (1 left, 2 middle, 3 right); ignored for moves and touches.
    int button = 1;
    // Mouse events the platform made up from touches (SDL's SDL_TOUCH_MOUSEID): dropped, or
    // one touch would count as two fingers.
    bool synthesized = false;
};

class Touch : public SceneSystem {
public:
    int Order() const override { return -1000; }  // before the other systems' updates
    void Update(Scene& scene, float dt) override;

    // Window size in pixels; needed to place touches and to flip y.
    void SetScreenSize(int width, int height);
    Vec2 screenSize() const { return screenSize_; }

    void Feed(const PointerInput& input);

    // Fingers for tests and the autoplay bot, in screen space (y up). Returns the finger's
    // index; handled in the next frame like real input.
    int InjectDown(Vec2 screenPosition);
    void InjectMove(int fingerIndex, Vec2 screenPosition);
    void InjectUp(int fingerIndex);

    // Handles the queue now and sends the per-frame updates (the scene frame calls this).
    void Dispatch(double now);

    // Hears every event as it is handled, in order (recording a run); empty to stop.
    void SetRecorder(std::function<void(const TouchEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }
    // Queues a recorded event as it was handled, for the next dispatch (playing a run back).
    void Replay(const TouchEvent& event);

    EventStream<const FingerPtr&>& fingerDown() { return fingerDown_; }
    EventStream<const FingerPtr&>& fingerUp() { return fingerUp_; }
    EventStream<const FingerPtr&>& fingerUpdate() { return fingerUpdate_; }

    // Fingers down now, lowest index first.
    std::vector<FingerPtr> fingers() const;
    // The finger with that index if it is down, else null.
    FingerPtr FindFinger(int index) const;
    // The mouse position (even with no button held), or the first finger's while touching.
    Vec2 pointerPosition() const;
    bool hasPointer() const { return hasPointer_ || !active_.empty(); }

    // The interface that decides "over the UI" and receives pointer events; held weakly so
    // either side may go first.
    void SetPointerSink(std::weak_ptr<PointerSink> sink) { sink_ = std::move(sink); }

private:
    using Queued = TouchEvent;

    int AllocateIndex();
    void ReleaseIndex(int index);
    Vec2 ToScreen(const PointerInput& input) const;
    void Apply(const Queued& q, double now);

    Vec2 screenSize_;
    std::vector<Queued> queue_;
    std::vector<bool> indexUsed_;                    // at feed time
    std::map<int64_t, int> touchIndex_;              // device finger id -> index, at feed time
    std::map<int, std::shared_ptr<Finger>> active_;  // at dispatch time
    int mouseIndex_ = -1;                            // at feed time
    unsigned mouseButtons_ = 0;
    Vec2 mousePosition_;
    bool hasPointer_ = false;
    std::weak_ptr<PointerSink> sink_;
    std::function<void(const TouchEvent&)> recorder_;
    EventStream<const FingerPtr&> fingerDown_;
    EventStream<const FingerPtr&> fingerUp_;
    EventStream<const FingerPtr&> fingerUpdate_;
};

}  // namespace engine
