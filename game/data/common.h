#pragma once
// Scene helpers shared across the game.
#include "engine/render/material.h"

// Blend set-ups of the standard lit material.
enum class RenderingMode : int {
    Opaque = 0,
    Cutout = 1,
    Fade = 2,
    Transparent = 3,
};

class Common {
public:
    // Switches a standard material between opaque, cut-out, fade and transparent drawing:
    // "_Mode", the blend factors, depth writes, the "RenderType" tag, the alpha keywords and
    // the render queue. A value outside the enumeration only sets "_Mode".
    static void SetRenderingMode(engine::Material& material, RenderingMode blendMode);
};
