/*
 * Builds the interface's vertex, index and command arrays one quad at a time, extending the last
 * command while texture and clip stay the same.
 */
#include "engine/render/draw_list_2d.h"

#include <cstring>

namespace engine {

void DrawList2D::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color,
                         const ImagePtr& texture, const float clip[4]) {
    static const float kNoClip[4] = {0, 0, -1, -1};
    const float* c = clip ? clip : kNoClip;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    // Only the last command is compared: joining an earlier one would draw this quad beneath those
    // added since.
    const bool merge = !commands.empty() && commands.back().texture == texture &&
                       std::memcmp(commands.back().clip, c, sizeof(float) * 4) == 0;
    if (!merge) {
        DrawCommand2D cmd;
        cmd.texture = texture;
        cmd.firstIndex = static_cast<uint32_t>(indices.size());
        std::memcpy(cmd.clip, c, sizeof(float) * 4);
        commands.push_back(cmd);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), quad, quad + 6);
    commands.back().indexCount += 6;
}

}  // namespace engine
