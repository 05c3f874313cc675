#pragma once
// What the game controller asks of the sign-in and offline pop-ups, which live with the
// screens above it: the checks when the game scene starts and at each level entry. The
// screens fill these in when they register.
#include <functional>

struct PopHooks {
    // Before the game controller's first frame: the time stamps and the offline check.
    std::function<void()> atSceneStart;
    // At a level entry with level number 3 or more: the automatic sign-in check.
    std::function<void()> atSignLevel;

    static PopHooks& Get() {
        static PopHooks hooks;
        return hooks;
    }
};
