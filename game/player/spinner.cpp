/*
 * Scales the turn by frame time: speed 10 over 0.02 s gives 0.2 degrees.
 */
#include "game/player/spinner.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"

void Spinner::Update() {
    transform().Rotate({0, 0, speed * scene().time().deltaTime});
}
