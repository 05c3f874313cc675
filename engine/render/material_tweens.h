#pragma once
// Colour and fade tweens on a material. A material is owned through shared pointers, not a
// handle, so the tween holds it weakly: once its last owner lets it go (a renderer given
// other materials, say), the tween dies quietly, with no callbacks, and never writes into it.
#include <string_view>

#include "engine/anim/tween_engine.h"
#include "engine/render/material.h"

namespace engine {

// Blends a colour property (the main colour unless named) to `end`.
TweenHandle TweenColor(TweenEngine& tweens, const MaterialPtr& material, const Color& end,
                       float duration, std::string_view property = Material::kColor);
// Blends only the alpha of a colour property, leaving its red, green and blue as they are.
TweenHandle TweenAlpha(TweenEngine& tweens, const MaterialPtr& material, float end, float duration,
                       std::string_view property = Material::kColor);

}  // namespace engine
