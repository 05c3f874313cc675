#pragma once
// Streams of notifications (clicks, value changes, finger events) and the tokens that hold a
// subscription. A token ends its subscription when it is reset or destroyed; a subscription
// made with an owning component also goes quiet as soon as that component is destroyed, even
// if the token outlives it, so no callback ever reaches a destroyed component. Emitting is
// re-entrant: callbacks may subscribe, unsubscribe, or destroy the stream's owner.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

namespace detail {
// The part of a stream a token needs, independent of the stream's argument types.
class StreamCore {
public:
    virtual ~StreamCore() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Contains(uint64_t id) const = 0;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::StreamCore> core, uint64_t id)
        : core_(std::move(core)), id_(id) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now (safe when the stream is gone).
    void Reset() {
        if (auto core = core_.lock()) core->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    // The stream still exists and will call this subscription.
    bool active() const {
        auto core = core_.lock();
        return core && core->Contains(id_);
    }

private:
    std::weak_ptr<detail::StreamCore> core_;
    uint64_t id_ = 0;
};

// Several tokens kept together by one owner; all end when the bag is cleared or destroyed.
class SubscriptionBag {
public:
    void Add(Subscription s) { items_.push_back(std::move(s)); }
    void Clear() { items_.clear(); }
    size_t size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
};

template <class... Args>
class EventStream {
public:
    using Callback = std::function<void(Args...)>;

    EventStream() : core_(std::make_shared<Core>()) {}
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    [[nodiscard]] Subscription Subscribe(Callback fn) { return Add(nullptr, std::move(fn)); }
    // The callback is skipped from the moment `owner` is being destroyed.
    [[nodiscard]] Subscription Subscribe(const Component* owner, Callback fn) {
        return Add(owner, std::move(fn));
    }

    // Calls every live subscription in subscription order. Subscriptions added by a callback
    // are first called by the next Emit.
    void Emit(Args... args) const {
        std::shared_ptr<Core> core = core_;  // survives the stream's owner dying in a callback
        ++core->depth;
        const size_t count = core->slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (core->slots[i].removed) continue;
            if (core->slots[i].hasOwner) {
                Component* owner = core->slots[i].owner.Get();
                if (!owner || owner->isDestroying()) {
                    core->slots[i].removed = true;
                    continue;
                }
            }
            std::shared_ptr<const Callback> fn = core->slots[i].fn;
            (*fn)(args...);
        }
        if (--core->depth == 0) core->Compact();
    }

    // Live subscriptions (owners already destroyed are counted until the next Emit).
    size_t size() const {
        size_t n = 0;
        for (const auto& s : core_->slots)
            n += s.removed ? 0 : 1;
        return n;
    }
    // Ends every subscription; their tokens become inactive.
    void Clear() {
        for (auto& s : core_->slots)
            s.removed = true;
        if (core_->depth == 0) core_->Compact();
    }

private:
    struct Slot {
        uint64_t id;
        Handle<Component> owner;
        bool hasOwner;
        std::shared_ptr<const Callback> fn;
        bool removed = false;
    };
    struct Core final : detail::StreamCore {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        int depth = 0;
        void Remove(uint64_t id) override {
            for (auto& s : slots) {
                if (s.id == id) s.removed = true;
            }
            if (depth == 0) Compact();
        }
        bool Contains(uint64_t id) const override {
            for (const auto& s : slots) {
                if (s.id == id) return !s.removed;
            }
            return false;
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.removed; });
        }
    };

    Subscription Add(const Component* owner, Callback fn) {
        if (!fn) return {};
        const uint64_t id = core_->nextId++;
        core_->slots.push_back(Slot{id, Handle<Component>(owner), owner != nullptr,
                                    std::make_shared<const Callback>(std::move(fn))});
        return Subscription(core_, id);
    }

    std::shared_ptr<Core> core_;
};

}  // namespace engine
