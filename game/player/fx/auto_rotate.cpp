/*
 * Scales rotataSpeed by the frame time, so 90 turns 45 degrees in half a second.
 */
#include "game/player/fx/auto_rotate.h"

#include "engine/core/scene.h"

void AutoRotate::Update() {
    transform().Rotate(rotataSpeed * scene().time().deltaTime);
}
