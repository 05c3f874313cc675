#pragma once
// Camera-facing ribbons through a polyline, shared by trails and lines.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct StripPoint {
    Vec3 position;
    float width;
    Color color;
};

// Rewrites `mesh` as a ribbon through the points that turns its face to `eye`. Fewer than
// two points leave it empty. With `loop` the last point joins the first.
void BuildStripMesh(const std::vector<StripPoint>& points, const Vec3& eye, bool loop, Mesh& mesh);

}  // namespace engine
