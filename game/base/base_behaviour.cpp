/*
 * Empties a component's lists of started work: recorded tweens are killed, and routines are
 * stopped through the scene's scheduler.
 */
#include "game/base/base_behaviour.h"

#include "engine/core/scene.h"

void BaseBehaviour::cleanAllSequence() {
    for (auto& tween : tweenList)
        tween.Kill(false);
    tweenList.clear();
}

void BaseBehaviour::StopAllRoutines() {
    for (auto& routine : routines) {
        if (routine) scene().routines().Stop(routine);
    }
    routines.clear();
}
