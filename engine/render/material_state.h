#pragma once
// How a material draws: its queue, blending, depth writes, alpha test and shading, read from
// the properties the rendering-mode switch writes ("_SrcBlend", "_DstBlend", "_ZWrite",
// "_Cutoff", "_Cull" and the keywords "_ALPHATEST_ON", "_ALPHABLEND_ON",
// "_ALPHAPREMULTIPLY_ON").
#include "engine/render/material.h"
#include "engine/render/render_device.h"

namespace engine {

inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;

// Queues above this draw after the opaque ones, back to front.
inline constexpr bool IsTransparentQueue(int queue) {
    return queue > 2500;
}

// The material's renderQueue, or its shader's default when that is -1.
int RenderQueueOf(const Material& material);
PipelineState PipelineStateOf(const Material& material);
// The runtime texture, else the named one (loaded once), else null.
ImagePtr TextureOf(const Material& material);
// "_EmissionColor" when the material sets it, else black.
Color EmissionOf(const Material& material);

}  // namespace engine
