#pragma once
// Screen-space triangles the interface hands to the renderer each frame: coloured, optionally
// textured, clipped to a rectangle, drawn in order over the 3D view.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct Vertex2D {
    Vec2 position;  // pixels, origin top-left, y down
    Vec2 uv;
    Color color;
};

struct DrawCommand2D {
    ImagePtr texture;            // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Scissor in pixels (x, y, width, height); width < 0 means no clipping.
    float clip[4] = {0, 0, -1, -1};
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Appends a quad (corners clockwise from top-left), merging with the last command when the
    // texture and clip match.
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color,
                 const ImagePtr& texture, const float clip[4] = nullptr);
};

}  // namespace engine
