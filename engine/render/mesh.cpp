/*
 * Derives bounds and normals from a mesh's arrays and checks that the arrays agree. Neither
 * recalculation changes the version, so MarkChanged() must follow for an uploaded mesh.
 */
#include "engine/render/mesh.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // For x from -1 to 3 this gives centre 1 and half size 2.
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise winding: (b - a) x (c - a) points out of the front face.
        const Vec3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Left unnormalised on purpose: the cross product's length is twice the triangle's area,
        // so larger triangles weigh more in the sum.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        n = n.Normalized();
        // Covers vertices that no triangle uses and those whose face normals cancel out.
        if (n.SqrMagnitude() == 0) n = Vec3::Up();
    }
}

bool Mesh::IsValid() const {
    // A mesh with no vertices and no indices passes every check.
    if (indices.size() % 3 != 0) return false;
    if (normals.size() != positions.size()) return false;
    if (!uvs.empty() && uvs.size() != positions.size()) return false;
    if (!colors.empty() && colors.size() != positions.size()) return false;
    for (uint32_t i : indices) {
        if (i >= positions.size()) return false;
    }
    return true;
}

}  // namespace engine
