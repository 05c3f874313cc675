#pragma once
// Scene helpers shared across the game.
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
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

    // Puts the object (and, when asked, every descendant) on the named layer. An unknown
    // name logs one line and changes nothing.
    static void SetLayer(engine::SceneObject* obj, std::string_view layerName,
                         bool isChangeChildren);
    // A direct child by name first, then each child's subtree in order.
    static engine::Transform* seekChildByName(const engine::Transform* root, std::string_view name);
    // The direct children in order; empty (the design's "none") for a leaf.
    static std::vector<engine::Transform*> getChilds(const engine::Transform* root);
};
