/*
 * Turns a polyline into a band of quads that faces the eye. Each point yields two vertices, pushed
 * half its width to either side, and neighbouring pairs are joined by two triangles.
 */
#include "engine/render/strip_mesh.h"

namespace engine {

void BuildStripMesh(const std::vector<StripPoint>& points, const Vec3& eye, bool loop, Mesh& mesh) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    const size_t n = points.size();
    if (n >= 2) {
        const size_t count = loop ? n + 1 : n;  // a loop repeats the first point at the end
        for (size_t i = 0; i < count; ++i) {
            const StripPoint& p = points[i % n];
            // With 4 looped points count is 5: both i = 0 and i = 4 are point 0 with neighbours 3
            // and 1, so the seam closes exactly. An open end uses itself as the missing neighbour.
            const size_t prevIndex = i > 0 ? (i - 1) % n : (loop ? n - 1 : 0);
            const size_t nextIndex = i + 1 < count ? (i + 1) % n : (loop ? 1 : n - 1);
            const Vec3 prev = points[prevIndex].position;
            const Vec3 next = points[nextIndex].position;
            Vec3 along = (next - prev).Normalized();
            if (along.SqrMagnitude() == 0) along = Vec3::Right();
            const Vec3 toEye = (eye - p.position).Normalized();
            Vec3 side = Cross(along, toEye).Normalized();
            // A line pointing straight at the eye has no sideways direction, so any fixed one
            // serves.
            if (side.SqrMagnitude() == 0) side = Vec3::Up();
            const float v = float(i) / float(count - 1);
            mesh.positions.push_back(p.position - side * (p.width * 0.5f));
            mesh.positions.push_back(p.position + side * (p.width * 0.5f));
            mesh.normals.push_back(toEye);
            mesh.normals.push_back(toEye);
            mesh.uvs.push_back({0, v});
            mesh.uvs.push_back({1, v});
            mesh.colors.push_back(p.color);
            mesh.colors.push_back(p.color);
        }
        // i = 0 gives triangles 0, 1, 3 and 0, 3, 2.
        for (uint32_t i = 0; i + 1 < uint32_t(count); ++i) {
            const uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

}  // namespace engine
