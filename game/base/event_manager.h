#pragma once
// The synchronous event bus. Every callback of a type runs at once, in subscription order,
// before Emit returns.
#include <map>
#include <vector>

#include "game/base/call_back.h"
#include "game/base/ct_event_type.h"
#include "game/base/scene_singleton.h"

class EventManager : public SceneSingleton<EventManager> {
    ENGINE_COMPONENT(EventManager)
public:
    void Awake() override;

    void On(CTEventType type, CallBack listher);
    // Removes every subscription of the type, and the type itself.
    void Off(CTEventType type);
    // Removes the first subscription equal to listener.
    void Off(CTEventType type, const CallBack& listener);
    void ClearAll();
    // The walk is by index and re-reads the list length before each step: a callback added
    // during the walk runs in the same emit; one removed during it makes the next be skipped.
    void Emit(CTEventType type, const EventArgs& args = {});

    std::map<CTEventType, std::vector<CallBack>> dicHandler;
};

// Holds one subscription and undoes it when destroyed (if the bus still exists).
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(CTEventType type, CallBack callback);
    ~EventSubscription();
    EventSubscription(EventSubscription&& other) noexcept;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    void Reset();

private:
    CTEventType type_ = CTEventType::SETUP;
    CallBack callback_;
    bool active_ = false;
};
