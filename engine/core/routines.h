#pragma once
// Timed routines owned by components: one-shot delays and repeating timers. A routine ends
// when its owner is destroyed; a delay also ends when its owner's object is deactivated.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/time.h"

namespace engine {

class Component;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}

    // Calls fn once `seconds` of game time after this frame; 0 means the next frame.
    RoutineHandle Delay(const Component* owner, float seconds, std::function<void()> fn,
                        bool unscaled = false);
    // Calls fn after startDelay, then every period. 0 start delay means the next frame.
    RoutineHandle Repeat(const Component* owner, float startDelay, float period,
                         std::function<void()> fn, bool unscaled = false);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopAll(const Component* owner);
    size_t Count() const;

    // Runs what is due; called once per frame after Update. A routine made during a frame is
    // first looked at in the next one.
    void Tick();

private:
    struct Routine {
        uint64_t id;
        Handle<Component> owner;
        bool hasOwner;
        std::function<void()> fn;
        double elapsed = 0;
        double nextAt;
        float period;  // 0 for a one-shot delay
        int64_t createdFrame;
        bool unscaled;
        bool stopped = false;
    };
    RoutineHandle Add(const Component* owner, float first, float period, std::function<void()> fn,
                      bool unscaled);

    const Time& time_;
    std::vector<Routine> routines_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
