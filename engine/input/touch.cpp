/*
 * Turns raw pointer input into fingers with small indices and announces their presses, updates and
 * releases. Feed and the Inject calls queue events and claim or free indices at once, but handlers
 * hear nothing until Dispatch, which Update calls, applies the queue. Dispatch then notifies once
 * for each finger still held. An interface sink, if there is one, hears of a press, move or
 * release before the streams do. Because active_ changes only at dispatch, it can lag behind the
 * index bookkeeping.
 */
#include "engine/input/touch.h"

#include <cmath>

namespace engine {

void Touch::Update(Scene& scene, float) {
    Dispatch(scene.time().unscaledTime);
}

void Touch::SetScreenSize(int width, int height) {
    screenSize_ = Vec2(static_cast<float>(width > 0 ? width : 0),
                       static_cast<float>(height > 0 ? height : 0));
}

// A released index is reused before the list grows: with 0, 1 and 2 taken and 1 released, the next
// press gets 1.
int Touch::AllocateIndex() {
    for (size_t i = 0; i < indexUsed_.size(); ++i) {
        if (!indexUsed_[i]) {
            indexUsed_[i] = true;
            return static_cast<int>(i);
        }
    }
    indexUsed_.push_back(true);
    return static_cast<int>(indexUsed_.size() - 1);
}

void Touch::ReleaseIndex(int index) {
    if (index >= 0 && static_cast<size_t>(index) < indexUsed_.size()) indexUsed_[index] = false;
}

// Touch input comes as fractions of the screen, other sources as pixels, and y is flipped for
// both. On a 200 x 100 screen a touch at (0.5, 0.25) becomes (100, 75).
Vec2 Touch::ToScreen(const PointerInput& input) const {
    if (input.source == PointerSource::Touch)
        return {input.x * screenSize_.x, screenSize_.y - input.y * screenSize_.y};
    return {input.x, screenSize_.y - input.y};
}

void Touch::Feed(const PointerInput& input) {
    if (input.synthesized) return;
    const Vec2 pos = ToScreen(input);
    if (input.source == PointerSource::Mouse) {
        // Button 1 maps to bit 0 and button 3 to bit 2. A number outside 1 to 32 gives no bit,
        // which keeps the shift in range and starts no press.
        const unsigned bit = input.button >= 1 && input.button <= 32 ? 1u << (input.button - 1) : 0;
        switch (input.action) {
            case PointerAction::Down:
                // All mouse buttons share one finger: the first press starts it, and a further
                // button counts only as a move.
                if (mouseButtons_ == 0 && bit) {
                    mouseIndex_ = AllocateIndex();
                    queue_.push_back({PointerAction::Down, PointerSource::Mouse, mouseIndex_, pos});
                } else {
                    queue_.push_back({PointerAction::Move, PointerSource::Mouse, mouseIndex_, pos});
                }
                mouseButtons_ |= bit;
                break;
            case PointerAction::Move:
                // After a release mouseIndex_ is -1, and Apply takes such a move as hovering.
                queue_.push_back({PointerAction::Move, PointerSource::Mouse, mouseIndex_, pos});
                break;
            case PointerAction::Up:
            case PointerAction::Cancel: {
                const bool wasHeld = mouseButtons_ != 0;
                // A cancel lets go of all buttons, a release only of its own. With buttons 1 and 2
                // held (mask 3), releasing 1 leaves mask 2, so the finger stays down and a move is
                // queued.
                mouseButtons_ &= input.action == PointerAction::Cancel ? 0u : ~bit;
                if (wasHeld && mouseButtons_ == 0) {
                    queue_.push_back({input.action, PointerSource::Mouse, mouseIndex_, pos});
                    // The index is free again while the release still waits in the queue. A later
                    // press may reuse it, because the queue keeps its order and the release is
                    // applied first.
                    ReleaseIndex(mouseIndex_);
                    mouseIndex_ = -1;
                } else {
                    queue_.push_back({PointerAction::Move, PointerSource::Mouse, mouseIndex_, pos});
                }
                break;
            }
        }
        return;
    }

    const PointerSource source =
        input.source == PointerSource::Injected ? PointerSource::Injected : PointerSource::Touch;
    auto it = touchIndex_.find(input.deviceId);
    switch (input.action) {
        case PointerAction::Down:
            if (it != touchIndex_.end()) {  // a repeated down is a move
                queue_.push_back({PointerAction::Move, source, it->second, pos});
            } else {
                const int index = AllocateIndex();
                touchIndex_[input.deviceId] = index;
                queue_.push_back({PointerAction::Down, source, index, pos});
            }
            break;
        case PointerAction::Move:
            if (it != touchIndex_.end())
                queue_.push_back({PointerAction::Move, source, it->second, pos});
            break;
        case PointerAction::Up:
        case PointerAction::Cancel:
            // Unknown ids are ignored, so a second release of the same finger queues nothing.
            if (it != touchIndex_.end()) {
                queue_.push_back({input.action, source, it->second, pos});
                ReleaseIndex(it->second);
                touchIndex_.erase(it);
            }
            break;
    }
}

// Injected fingers live in their own id range, so they never meet a real touch's id.
namespace {
constexpr int64_t kInjectedBase = int64_t(1) << 62;
}

int Touch::InjectDown(Vec2 screenPosition) {
    const int index = AllocateIndex();
    // The key is derived from the index, so InjectMove and InjectUp can tell from the index alone
    // whether the finger is still down.
    touchIndex_[kInjectedBase + index] = index;
    queue_.push_back({PointerAction::Down, PointerSource::Injected, index, screenPosition});
    return index;
}

void Touch::InjectMove(int fingerIndex, Vec2 screenPosition) {
    if (!touchIndex_.count(kInjectedBase + fingerIndex)) return;
    queue_.push_back({PointerAction::Move, PointerSource::Injected, fingerIndex, screenPosition});
}

void Touch::InjectUp(int fingerIndex) {
    auto it = touchIndex_.find(kInjectedBase + fingerIndex);
    if (it == touchIndex_.end()) return;
    // Lifted where it last was: the position is filled in when the queue is handled.
    queue_.push_back({PointerAction::Up, PointerSource::Injected, fingerIndex, Vec2(NAN, NAN)});
    ReleaseIndex(fingerIndex);
    touchIndex_.erase(it);
}

// The event already carries an index and a screen position, so it skips conversion and index
// allocation.
void Touch::Replay(const TouchEvent& event) {
    queue_.push_back(event);
}

void Touch::Dispatch(double now) {
    // Handlers may feed or inject more; those wait for the next dispatch.
    std::vector<Queued> batch = std::move(queue_);
    // A moved-from vector is valid but not guaranteed to be empty, hence the clear.
    queue_.clear();
    for (const Queued& q : batch) {
        // Recorded before it is applied, so a release from InjectUp is passed on with its position
        // still NaN.
        if (recorder_) recorder_(q);
        Apply(q, now);
    }

    // The loop runs over a copy, so active_ may change while handlers run, and the shared pointers
    // keep each finger alive.
    std::vector<std::shared_ptr<Finger>> held;
    for (auto& [index, f] : active_)
        held.push_back(f);
    auto sink = sink_.lock();
    for (auto& f : held) {
        if (!f->isActive) continue;  // lifted by an earlier handler in this loop
        f->isOverUi = sink && sink->IsOverUi(f->screenPosition);
        fingerUpdate_.Emit(f);
        // Cleared only after the notification, so the next one reports just the movement since
        // this one.
        f->screenDelta = Vec2();
        // Began and Moved last for one notification; a finger without new events is then reported
        // as Stationary.
        if (f->phase == FingerPhase::Began || f->phase == FingerPhase::Moved)
            f->phase = FingerPhase::Stationary;
    }
}

void Touch::Apply(const Queued& q, double now) {
    // The lock keeps the sink alive through this call; without a sink only the streams are told.
    auto sink = sink_.lock();
    if (q.source == PointerSource::Mouse) {
        // Stored for hovering too, since pointerPosition falls back on it when no finger is down.
        mousePosition_ = q.position;
        hasPointer_ = true;
        if (q.index < 0) return;  // hovering, no button held
    }
    auto it = active_.find(q.index);
    switch (q.action) {
        case PointerAction::Down: {
            if (it != active_.end()) it->second->isActive = false;  // stale, should not happen
            auto f = std::make_shared<Finger>();
            f->index = q.index;
            f->source = q.source;
            f->phase = FingerPhase::Began;
            f->screenPosition = f->startScreenPosition = q.position;
            f->startTime = now;
            // Asked before PointerDown, so changes the press makes to the interface can't alter
            // the answer. Dispatch refreshes isOverUi later, while startedOverUi keeps this value.
            f->startedOverUi = f->isOverUi = sink && sink->IsOverUi(q.position);
            active_[q.index] = f;
            if (sink) sink->PointerDown(*f);
            fingerDown_.Emit(f);
            break;
        }
        case PointerAction::Move: {
            if (it == active_.end()) return;
            Finger& f = *it->second;
            // Adds up over a batch: moves from x 10 to 14 and then to 19 give 4 + 5 = 9 in a
            // single notification.
            f.screenDelta = f.screenDelta + (q.position - f.screenPosition);
            f.screenPosition = q.position;
            f.phase = FingerPhase::Moved;
            if (sink) sink->PointerMove(f);
            break;
        }
        case PointerAction::Up:
        case PointerAction::Cancel: {
            if (it == active_.end()) return;
            // This copy keeps the finger alive past the erase. Handlers of the release then no
            // longer find it in fingers().
            std::shared_ptr<Finger> f = it->second;
            active_.erase(it);
            // For a NaN position the last one stays, and the NaN is kept out of screenDelta.
            if (!std::isnan(q.position.x)) {
                f->screenDelta = f->screenDelta + (q.position - f->screenPosition);
                f->screenPosition = q.position;
            }
            const bool cancelled = q.action == PointerAction::Cancel;
            f->phase = cancelled ? FingerPhase::Cancelled : FingerPhase::Ended;
            // Set before the sink and handlers run, so holders of the pointer already see the
            // finger as lifted and Dispatch skips it.
            f->isActive = false;
            if (sink) sink->PointerUp(*f, cancelled);
            fingerUp_.Emit(f);
            break;
        }
    }
}

std::vector<FingerPtr> Touch::fingers() const {
    std::vector<FingerPtr> out;
    for (const auto& [index, f] : active_)
        out.push_back(f);
    return out;
}

FingerPtr Touch::FindFinger(int index) const {
    auto it = active_.find(index);
    // An index from InjectDown gives null here until a dispatch has applied the press, unless an
    // earlier finger still holds that index.
    return it == active_.end() ? nullptr : it->second;
}

Vec2 Touch::pointerPosition() const {
    // A finger that is down takes precedence over the last position the mouse reported.
    if (!active_.empty()) return active_.begin()->second->screenPosition;
    return mousePosition_;
}

}  // namespace engine
