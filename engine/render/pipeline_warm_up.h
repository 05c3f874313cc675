#pragma once
// Drawing once with every surface program and the common blend states before play starts.
#include <vector>

#include "engine/render/image.h"
#include "engine/render/render_device.h"

namespace engine {

// A driver that builds its shader code per program and state on first use (a software
// rasteriser takes several milliseconds for each) would do it in the first frames of play
// and again at the first effect on screen; this does it now, on a few pixels of the frame,
// then clears them. It also uploads `textures` (what the first screen shows), which would
// otherwise be uploaded in the first frame. Call once after the device is made, before the
// first frame.
void WarmUpPipelines(RenderDevice& device, int width, int height,
                     const std::vector<ImagePtr>& textures = {});

}  // namespace engine
