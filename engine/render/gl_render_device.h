#pragma once
// The OpenGL back-end (3.3 core or GLES 3.0). Meshes and images are uploaded on first use,
// keyed by id and re-uploaded when their version changes; GPU copies of meshes and images
// that no one holds any more are freed at the end of a frame. Needs the window's context
// current on this thread for its whole life.
#include <memory>

#include "engine/render/render_device.h"

namespace engine {

// Null with one log line when the context is missing or a built-in shader does not compile.
std::unique_ptr<RenderDevice> CreateGlRenderDevice(bool gles);

}  // namespace engine
