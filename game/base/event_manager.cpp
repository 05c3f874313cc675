/*
 * Keeps a list of callbacks for each event type and runs them inside the Emit call.
 * EventSubscription ties one entry to an object's lifetime: its constructor adds the callback, and
 * Reset, which the destructor and move assignment also use, takes it out. Its active flag tells
 * which object still has an entry to undo.
 */
#include "game/base/event_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

void EventManager::Awake() {
    SceneSingleton<EventManager>::Awake();
    dicHandler.clear();
}

void EventManager::On(CTEventType type, CallBack listher) {
    dicHandler[type].push_back(std::move(listher));
}

void EventManager::Off(CTEventType type) {
    dicHandler.erase(type);
}

void EventManager::Off(CTEventType type, const CallBack& listener) {
    auto it = dicHandler.find(type);
    if (it == dicHandler.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), listener);
    // The type stays in the map even when its list becomes empty, so a later Emit runs nothing and
    // logs nothing; erasing the whole type brings the log line back.
    if (found != list.end()) list.erase(found);
}

void EventManager::ClearAll() {
    engine::Log("clear all listenter");
    dicHandler.clear();
}

void EventManager::Emit(CTEventType type, const EventArgs& args) {
    if (!dicHandler.count(type)) {
        engine::Log(std::string("Did not add ") + ToString(type) + " in EventManager!");
        return;
    }
    // With A, B and C subscribed and A removing itself, B slides to index 0 and the walk continues
    // at 1 with C.
    for (size_t i = 0;; ++i) {
        // Look the list up again each step: a callback may have removed the whole type.
        auto it = dicHandler.find(type);
        if (it == dicHandler.end() || i >= it->second.size()) break;
        const CallBack callback = it->second[i];  // copy: the list may change while it runs
        callback(args);
    }
}

EventSubscription::EventSubscription(CTEventType type, CallBack callback)
    : type_(type), callback_(std::move(callback)), active_(true) {
    if (EventManager* bus = EventManager::Instance())
        bus->On(type_, callback_);
    else
        active_ = false;
}

EventSubscription::~EventSubscription() {
    Reset();
}

EventSubscription::EventSubscription(EventSubscription&& other) noexcept
    : type_(other.type_), callback_(std::move(other.callback_)), active_(other.active_) {
    other.active_ = false;
}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
        // The old subscription must be undone before the type and callback that identify it are
        // overwritten.
        Reset();
        type_ = other.type_;
        callback_ = std::move(other.callback_);
        active_ = other.active_;
        other.active_ = false;
    }
    return *this;
}

void EventSubscription::Reset() {
    if (!active_) return;
    active_ = false;
    // A subscription may outlive the bus, in which case there is nothing left to undo.
    if (EventManager* bus = EventManager::Existing()) bus->Off(type_, callback_);
}
