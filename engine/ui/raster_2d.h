#pragma once
// A plain CPU rasteriser for 2D draw lists, for tests and for looking at interface layouts
// without a GPU: textured, coloured triangles with straight-alpha blending and scissor clips.
// Not fast and not exact at edges; the renderer is the real thing.
#include <string>

#include "engine/render/draw_list_2d.h"

namespace engine::ui {

engine::Image RasterizeDrawList(const DrawList2D& list, int width, int height,
                                Color background = {0, 0, 0, 0});
// Writes RGBA PNG; false (with a log line) when the file cannot be written.
bool WritePng(const engine::Image& image, const std::string& file);

}  // namespace engine::ui
