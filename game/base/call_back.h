#pragma once
// A bus callback: one argument, the event's arguments as an array of untyped values. Two
// callbacks are equal when they name the same method on the same object, so a component can
// unsubscribe by building the callback again.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

using EventArgs = std::vector<std::any>;

class CallBack {
public:
    CallBack() = default;

    // A method of an object: void (T::*)(const EventArgs&).
    template <class T>
    CallBack(T* target, void (T::*method)(const EventArgs&))
        : fn_([target, method](const EventArgs& args) { (target->*method)(args); }),
          target_(target),
          type_(typeid(T)) {
        static_assert(sizeof(method) <= sizeof(methodBytes_));
        std::memcpy(methodBytes_, &method, sizeof(method));
    }

    // A free function or lambda; equal only to copies of itself.
    explicit CallBack(std::function<void(const EventArgs&)> fn)
        : fn_(std::move(fn)), target_(nullptr), type_(typeid(void)) {
        static uint64_t next = 1;
        uniqueId_ = next++;
    }

    void operator()(const EventArgs& args) const {
        if (fn_) fn_(args);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    bool operator==(const CallBack& o) const {
        return target_ == o.target_ && type_ == o.type_ && uniqueId_ == o.uniqueId_ &&
               std::memcmp(methodBytes_, o.methodBytes_, sizeof(methodBytes_)) == 0;
    }

private:
    std::function<void(const EventArgs&)> fn_;
    const void* target_ = nullptr;
    std::type_index type_ = typeid(void);
    unsigned char methodBytes_[2 * sizeof(void*)] = {};
    uint64_t uniqueId_ = 0;
};
