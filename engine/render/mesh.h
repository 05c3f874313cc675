#pragma once
// Triangle meshes on the CPU side. The render device uploads a mesh by its id and uploads it
// again when its version changes, so editing a mesh means changing the arrays and calling
// MarkChanged().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"

namespace engine {

// Axis-aligned box given by its centre and half size.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Vec2> uvs;      // empty or one per position
    std::vector<Color> colors;  // empty (white) or one per position
    // Triangles, wound clockwise when seen from the front (the left-handed convention).
    std::vector<uint32_t> indices;
    Bounds bounds;
    // Convex and centred on the origin: an outline can push vertices straight out from the
    // centre, which keeps the hull closed across hard edges.
    bool convexAroundOrigin = false;
    // A coarser stand-in drawn where the mesh covers only a few pixels, which may have a
    // coarser one of its own; may be null.
    std::shared_ptr<Mesh> lowDetail;

    uint64_t id = NextId();
    uint32_t version = 1;

    void MarkChanged() { ++version; }
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    // Indices all name a vertex and normals/uvs/colours match the vertex count.
    bool IsValid() const;

    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
