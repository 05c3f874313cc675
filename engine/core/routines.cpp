/*
 * Keeps timed callbacks in one list and fires them as frame time adds up. Delay and Repeat both go
 * through Add, which files an entry whose period tells the two apart; Tick then advances the live
 * entries and calls those that are due. Stopping only sets a flag, so it can be done from inside a
 * callback, and Tick removes flagged entries after its loop.
 */
#include "engine/core/routines.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

RoutineHandle RoutineScheduler::Add(const Component* owner, float first, float period,
                                    std::function<void()> fn, bool unscaled) {
    Routine r;
    r.id = nextId_++;
    r.owner = Handle<Component>(owner);
    // Kept apart from the handle so that Tick can tell a routine that never had an owner, which
    // runs on, from one whose owner has gone.
    r.hasOwner = owner != nullptr;
    r.fn = std::move(fn);
    r.nextAt = std::max(0.0f, first);
    r.period = std::max(0.0f, period);
    r.createdFrame = time_.frameCount;
    r.unscaled = unscaled;
    routines_.push_back(std::move(r));
    return {routines_.back().id};
}

RoutineHandle RoutineScheduler::Delay(const Component* owner, float seconds,
                                      std::function<void()> fn, bool unscaled) {
    return Add(owner, seconds, 0, std::move(fn), unscaled);
}

// Tick takes a period of 0 as one-shot, so without the substitute value such a repeat would fire
// once and end.
RoutineHandle RoutineScheduler::Repeat(const Component* owner, float startDelay, float period,
                                       std::function<void()> fn, bool unscaled) {
    // A zero period would fire every frame forever by accident; treat it as one frame.
    return Add(owner, startDelay, period > 0 ? period : 1e-6f, std::move(fn), unscaled);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r.id == handle.id) r.stopped = true;
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& r : routines_) {
        if (r.id == handle.id) return !r.stopped;
    }
    return false;
}

void RoutineScheduler::StopAll(const Component* owner) {
    const Handle<Component> h(owner);
    for (auto& r : routines_) {
        if (r.hasOwner && r.owner == h) r.stopped = true;
    }
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const Routine& r) { return !r.stopped; }));
}

void RoutineScheduler::Tick() {
    // Index loop: callbacks may start new routines, which reallocates the list.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = routines_[i];
        if (r.stopped || r.createdFrame >= time_.frameCount) continue;
        if (r.hasOwner) {
            Component* owner = r.owner.Get();
            if (!owner || owner->isDestroying() ||
                (r.period == 0 && !owner->sceneObject().activeInHierarchy())) {
                r.stopped = true;
                continue;
            }
        }
        r.elapsed += r.unscaled ? time_.unscaledDeltaTime : time_.deltaTime;
        if (r.elapsed + 1e-9 < r.nextAt) continue;
        // Moved on before the call, one period per tick: with a start delay and period of 0.1, a
        // frame of 0.25 fires once, leaves nextAt at 0.2 and fires again next frame.
        if (r.period > 0)
            r.nextAt += r.period;
        else
            r.stopped = true;
        auto fn = r.fn;  // r may move while fn runs
        fn();
    }
    std::erase_if(routines_, [](const Routine& r) { return r.stopped; });
}

}  // namespace engine
