#pragma once
// A small depth buffer on the CPU for skipping what big solid things hide. Occluders are
// closed convex meshes; each texel keeps a bound on how far the nearest occluder can be
// anywhere inside it, and only texels that lie wholly inside an occluder's outline get one,
// so nothing that peeks past an edge or between two occluders is ever called hidden. A box
// is hidden when every texel its outline may touch holds something nearer than the box's
// nearest point.
//
// Depths are normalized device depths (-1 at the near plane, 1 at the far one) under the
// view-projection given to Begin(), which keeps one code path for both projections.
#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class OcclusionBuffer {
public:
    // Texel coordinates (u from the left, v from the bottom) and a depth or edge over them,
    // a u + b v + c.
    struct Point {
        double u, v;
    };
    struct Plane {
        double a, b, c;
    };

    // Texels across; the height follows the viewport's aspect.
    static constexpr int kWidth = 128;
    static constexpr int kTile = 8;  // texels per side of a coarse tile

    // Empties the buffer for a view of viewportWidth x viewportHeight pixels.
    void Begin(const Mat4& viewProjection, int viewportWidth, int viewportHeight);

    // Rasterizes the front of a closed convex mesh (its vertices' mean lies inside it) under
    // its model matrix, clipped at the near plane: what the GPU draws of it with back faces
    // culled.
    void AddOccluder(const Mesh& mesh, const Mat4& model);

    // Whether the box, given in the mesh's own space under its model matrix, is wholly
    // behind what was added. Never for a box reaching past the near plane or one wholly
    // outside the view.
    bool IsHidden(const Bounds& local, const Mat4& model) const;
    bool IsHidden(const Bounds& world) const;

    // Whether an occluder covered at least one texel since Begin().
    bool empty() const { return empty_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The stored bound of a texel (x from the left, y from the bottom); above 1 when empty.
    float DepthAt(int x, int y) const { return depth_[size_t(y) * size_t(width_) + size_t(x)]; }

private:
    struct Corners {
        double clip[8][4];
    };
    bool IsHiddenCorners(const Corners& corners) const;
    void UpdateTile(int tx, int ty) const;

    double viewProjection_[4][4] = {};  // [column][row], as Mat4
    int width_ = 0, height_ = 0;
    int tilesX_ = 0, tilesY_ = 0;
    std::vector<float> depth_;
    // The farthest texel of each tile, brought up to date when a query reaches it.
    mutable std::vector<float> tileMax_;
    mutable std::vector<uint8_t> tileDirty_;
    bool empty_ = true;
    // Scratch, kept between calls to avoid allocating per occluder.
    std::vector<double> clip_;
    std::vector<Point> points_, hull_, capPoints_, capHull_;
    std::vector<Plane> planes_, edges_;
    std::vector<double> rowFar_;
};

}  // namespace engine
