/*
 * Advances a phase each fixed step and offsets the object from the position stored in Awake.
 */
#include "game/player/fx/floating.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene.h"

void Floating::Awake() {
    // Keeps the division below from blowing up.
    if (std::fabs(frequency) < 1e-6f) frequency = 1;
    originPosition = transform().localPosition();
    tick = engine::GlobalRandom().Range(0.0f, 2 * engine::kPi);
    // Holds the phase speed in radians per second: frequency 2 gives pi.
    amplitude = 2 * engine::kPi / frequency;
    animate = playAwake;
}

// tick is kept, so the motion resumes at its old phase.
void Floating::Play() {
    transform().SetLocalPosition(originPosition);
    animate = true;
}

void Floating::Stop() {
    transform().SetLocalPosition(originPosition);
    animate = false;
}

void Floating::FixedUpdate() {
    if (!animate) return;
    tick += scene().time().fixedDeltaTime * amplitude;
    const float c = std::cos(tick), s = std::sin(tick);
    transform().SetLocalPosition(originPosition +
                                 engine::Vec3{c * offset.x, s * offset.y, s * offset.z});
}
