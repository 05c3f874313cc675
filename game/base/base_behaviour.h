#pragma once
// Base of most game components: it records the tweens and timed routines it starts, and
// stops them all when it is destroyed, so no callback outlives its component.
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/routines.h"

class BaseBehaviour : public engine::Component {
public:
    std::vector<engine::TweenHandle> tweenList;
    std::vector<engine::RoutineHandle> routines;

    void OnDestroy() override {
        cleanAllSequence();
        StopAllRoutines();
    }

    // Kills every recorded tween without completing it.
    void cleanAllSequence();
    void StopAllRoutines();
};
