#include "engine/render/occlusion_buffer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Beyond the far plane: a texel no occluder covers hides nothing.
constexpr float kEmpty = 2.0f;
// A texel counts as covered only this far inside an occluder's outline (in texels), so that
// pixel centres on the outline, which the GPU may give to either side, stay out of it.
constexpr double kInnerMargin = 0.05;
// A box must lie this much farther than the stored bound: the GPU's depth is rounded to 24
// bits and tests less-or-equal, its vertex maths differs from ours in the last bits, and
// the bound itself is rounded to a float.
constexpr float kDepthMargin = 1e-5f;

using Point = OcclusionBuffer::Point;

void Multiply(const double m[4][4], const double p[4], double out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r] * p[3];
}

// The projection of vp * model, in double so that thin or steep faces stay exact.
void Combine(const double vp[4][4], const Mat4& model, double out[4][4]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += vp[k][r] * double(model.m[c][k]);
            out[c][r] = sum;
        }
}

double Det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1,
            double c2) {
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

// The plane (in clip space) through three homogeneous points: its dot product with each is 0.
void PlaneThrough(const double* a, const double* b, const double* c, double out[4]) {
    out[0] = Det3(a[1], a[2], a[3], b[1], b[2], b[3], c[1], c[2], c[3]);
    out[1] = -Det3(a[0], a[2], a[3], b[0], b[2], b[3], c[0], c[2], c[3]);
    out[2] = Det3(a[0], a[1], a[3], b[0], b[1], b[3], c[0], c[1], c[3]);
    out[3] = -Det3(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
}

double Cross2(const Point& o, const Point& a, const Point& b) {
    return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

// Andrew's monotone chain; sorts `points`, and the hull comes out counter-clockwise.
void ConvexHull(std::vector<Point>& points, std::vector<Point>& hull) {
    const size_t n = points.size();
    hull.clear();
    if (n == 0) return;
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.u < b.u || (a.u == b.u && a.v < b.v);
    });
    if (n == 1) {
        hull.push_back(points[0]);
        return;
    }
    hull.resize(2 * n + 1);
    size_t k = 0;
    auto push = [&](const Point& p, size_t floor) {
        while (k >= floor + 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    };
    for (size_t i = 0; i < n; ++i)
        push(points[i], 0);
    const size_t lower = k - 1;
    for (size_t i = n - 1; i-- > 0;)
        push(points[i], lower);
    hull.resize(k - 1);  // the last point repeats the first
}

// The range of u that a convex polygon (its corners in order) reaches between two rows v0 and
// v1; empty (lo > hi) when it stays clear of them.
void SpanInBand(const std::vector<Point>& polygon, double v0, double v1, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % n];
        double t0 = 0, t1 = 1;
        if (p.v == q.v) {
            if (p.v < v0 || p.v > v1) continue;
        } else {
            double a = (v0 - p.v) / (q.v - p.v), b = (v1 - p.v) / (q.v - p.v);
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) continue;
        }
        for (double t : {t0, t1}) {
            const double u = p.u + (q.u - p.u) * t;
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
    }
}

}  // namespace

void OcclusionBuffer::Begin(const Mat4& viewProjection, int viewportWidth, int viewportHeight) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            viewProjection_[c][r] = double(viewProjection.m[c][r]);
    viewportWidth = std::max(1, viewportWidth);
    viewportHeight = std::max(1, viewportHeight);
    width_ = std::min(kWidth, viewportWidth);
    height_ = std::clamp(
        int(std::lround(double(width_) * double(viewportHeight) / double(viewportWidth))), 1,
        4 * kWidth);
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
    depth_.assign(size_t(width_) * size_t(height_), kEmpty);
    tileMax_.assign(size_t(tilesX_) * size_t(tilesY_), kEmpty);
    tileDirty_.assign(tileMax_.size(), 0);
    empty_ = true;
}

void OcclusionBuffer::AddOccluder(const Mesh& mesh, const Mat4& model) {
    const size_t n = mesh.positions.size();
    if (n < 4 || mesh.indices.size() < 12 || width_ == 0) return;
    double m[4][4];
    Combine(viewProjection_, model, m);
    const double W = width_, H = height_;
    auto project = [&](const double* q, std::vector<Point>& out) {
        if (q[3] > 0) out.push_back({(q[0] / q[3] * 0.5 + 0.5) * W, (q[1] / q[3] * 0.5 + 0.5) * H});
    };
    // The corners of the body cut at the near plane (z >= -w): the vertices in front, and
    // below the points where edges cross it, which also outline the cut.
    clip_.resize(n * 4);
    points_.clear();
    capPoints_.clear();
    double interior[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = mesh.positions[i];
        const double local[4] = {p.x, p.y, p.z, 1};
        double* q = &clip_[i * 4];
        Multiply(m, local, q);
        for (int k = 0; k < 4; ++k)
            interior[k] += q[k];
        if (q[2] + q[3] >= 0) project(q, points_);
    }

    // The front of a convex body, seen along each line of sight, is the farthest of its
    // front faces' planes (and never nearer than the near plane where it was cut): keep those
    // planes as depth over texel coordinates, z = a u + b v + c.
    planes_.clear();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t idx[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (idx[0] >= n || idx[1] >= n || idx[2] >= n) return;
        const double* v[3] = {&clip_[idx[0] * 4], &clip_[idx[1] * 4], &clip_[idx[2] * 4]};
        double p[4];
        PlaneThrough(v[0], v[1], v[2], p);
        const double side =
            p[0] * interior[0] + p[1] * interior[1] + p[2] * interior[2] + p[3] * interior[3];
        if (side > 0)
            for (double& x : p)
                x = -x;
        // Outward normal with negative depth: the face is turned to the camera.
        if (side != 0 && p[2] < 0) {
            const Plane plane{-p[0] * 2 / (W * p[2]), -p[1] * 2 / (H * p[2]),
                              (p[0] + p[1] - p[3]) / p[2]};
            const double tol =
                1e-10 * (std::fabs(plane.a) + std::fabs(plane.b) + std::fabs(plane.c) + 1);
            bool seen = false;
            for (size_t k = 0; k < planes_.size() && !seen; ++k)
                seen = std::fabs(planes_[k].a - plane.a) <= tol &&
                       std::fabs(planes_[k].b - plane.b) <= tol &&
                       std::fabs(planes_[k].c - plane.c) <= tol;
            if (!seen) planes_.push_back(plane);
        }
        for (int e = 0; e < 3; ++e) {
            const double* a = v[e];
            const double* b = v[(e + 1) % 3];
            const double da = a[2] + a[3], db = b[2] + b[3];
            if ((da >= 0) != (db >= 0)) {
                const double s = da / (da - db);
                const double q[4] = {a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s,
                                     a[2] + (b[2] - a[2]) * s, a[3] + (b[3] - a[3]) * s};
                project(q, points_);
                project(q, capPoints_);
            }
        }
    }
    if (points_.size() < 3) return;
    ConvexHull(points_, hull_);
    const size_t corners = hull_.size();
    if (corners < 3) return;
    // Where the near plane cuts the body, the GPU draws nothing of it: the faces in front
    // of the cut are clipped away and the ones behind face away. Lines of sight through the
    // cut see past it.
    const bool cut = !capPoints_.empty();
    if (cut) ConvexHull(capPoints_, capHull_);

    // Each edge as n . (u, v) + c >= 0 inside, less the margin.
    edges_.clear();
    double minV = hull_[0].v, maxV = hull_[0].v;
    for (size_t i = 0; i < corners; ++i) {
        const Point& p = hull_[i];
        const Point& q = hull_[(i + 1) % corners];
        const double nx = -(q.v - p.v), ny = q.u - p.u;
        const double c = -(nx * p.u + ny * p.v) - kInnerMargin * std::sqrt(nx * nx + ny * ny);
        edges_.push_back({nx, ny, c});
        minV = std::min(minV, p.v);
        maxV = std::max(maxV, p.v);
    }
    const int row0 = int(std::clamp(std::floor(minV), 0.0, H));
    const int row1 = int(std::clamp(std::ceil(maxV), 0.0, H));  // exclusive
    rowFar_.resize(size_t(width_));
    for (int ty = row0; ty < row1; ++ty) {
        // The texels of this row whose whole square lies inside every edge.
        double lo = 0, hi = W - 1;
        for (const Plane& e : edges_) {
            const double worstV = e.b > 0 ? ty : ty + 1.0;
            const double rest = -e.b * worstV - e.c;  // a * u must reach this
            if (e.a > 0) {
                lo = std::max(lo, std::ceil(rest / e.a));
            } else if (e.a < 0) {
                hi = std::min(hi, std::floor(rest / e.a - 1));
            } else if (rest > 0) {
                hi = -1;
            }
            if (lo > hi) break;
        }
        if (lo > hi) continue;
        double skip0 = 1, skip1 = 0;  // texels the cut touches
        if (cut) {
            double u0, u1;
            SpanInBand(capHull_, ty - kInnerMargin, ty + 1 + kInnerMargin, u0, u1);
            if (u0 <= u1) {
                skip0 = std::floor(u0 - kInnerMargin);
                skip1 = std::ceil(u1 + kInnerMargin) - 1;
            }
        }
        const int x0 = int(lo), x1 = int(hi);
        // Each plane is farthest at one corner of a texel: walk the row at that corner.
        double* far = rowFar_.data();
        std::fill(far + x0, far + x1 + 1, -1.0);  // the near plane, where the body was cut
        for (const Plane& p : planes_) {
            const double u0 = p.a > 0 ? x0 + 1.0 : x0, v = p.b > 0 ? ty + 1.0 : ty;
            const double start = p.a * u0 + p.b * v + p.c;
            for (int tx = x0; tx <= x1; ++tx)
                far[tx] = std::max(far[tx], start + p.a * (tx - x0));
        }
        float* row = &depth_[size_t(ty) * size_t(width_)];
        bool wrote = false;
        for (int tx = x0; tx <= x1; ++tx) {
            if (tx >= skip0 && tx <= skip1) continue;
            const float bound = float(far[tx]);
            if (bound < row[tx]) {
                row[tx] = bound;
                wrote = true;
            }
        }
        if (wrote) {
            empty_ = false;
            uint8_t* dirty = &tileDirty_[size_t(ty / kTile) * size_t(tilesX_)];
            for (int t = x0 / kTile; t <= x1 / kTile; ++t)
                dirty[t] = 1;
        }
    }
}

bool OcclusionBuffer::IsHidden(const Bounds& local, const Mat4& model) const {
    if (empty_) return false;
    double m[4][4];
    Combine(viewProjection_, model, m);
    // The corners are the centre plus or minus each axis's half extent.
    const double center[4] = {local.center.x, local.center.y, local.center.z, 1};
    double c[4];
    Multiply(m, center, c);
    const double e[3] = {local.extents.x, local.extents.y, local.extents.z};
    Corners corners;
    for (int i = 0; i < 8; ++i)
        for (int r = 0; r < 4; ++r) {
            double v = c[r];
            for (int axis = 0; axis < 3; ++axis)
                v += ((i >> axis) & 1 ? e[axis] : -e[axis]) * m[axis][r];
            corners.clip[i][r] = v;
        }
    return IsHiddenCorners(corners);
}

bool OcclusionBuffer::IsHidden(const Bounds& world) const {
    return IsHidden(world, Mat4::Identity());
}

bool OcclusionBuffer::IsHiddenCorners(const Corners& corners) const {
    if (empty_) return false;
    double nearest = 2, minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    for (const double* q : corners.clip) {
        if (q[2] + q[3] < 0 || q[3] <= 0) return false;  // reaches past the near plane
        const double inv = 1 / q[3];
        nearest = std::min(nearest, q[2] * inv);
        const double u = (q[0] * inv * 0.5 + 0.5) * width_;
        const double v = (q[1] * inv * 0.5 + 0.5) * height_;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    if (maxU < 0 || maxV < 0 || minU > width_ || minV > height_) return false;
    // Every texel the outline may touch, with the same margin as the occluders' edges for
    // the GPU's rounding of vertex positions.
    const double m = kInnerMargin, lastX = width_ - 1, lastY = height_ - 1;
    const int x0 = int(std::clamp(std::floor(minU - m), 0.0, lastX));
    const int x1 = int(std::clamp(std::floor(maxU + m), 0.0, lastX));
    const int y0 = int(std::clamp(std::floor(minV - m), 0.0, lastY));
    const int y1 = int(std::clamp(std::floor(maxV + m), 0.0, lastY));
    const float threshold = float(nearest) - kDepthMargin;
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty) {
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
            const size_t tile = size_t(ty) * size_t(tilesX_) + size_t(tx);
            if (tileDirty_[tile]) UpdateTile(tx, ty);
            if (tileMax_[tile] < threshold) continue;
            const int ya = std::max(y0, ty * kTile), yb = std::min(y1, ty * kTile + kTile - 1);
            const int xa = std::max(x0, tx * kTile), xb = std::min(x1, tx * kTile + kTile - 1);
            for (int y = ya; y <= yb; ++y) {
                const float* row = &depth_[size_t(y) * size_t(width_)];
                for (int x = xa; x <= xb; ++x)
                    if (!(row[x] < threshold)) return false;
            }
        }
    }
    return true;
}

void OcclusionBuffer::UpdateTile(int tx, int ty) const {
    float most = -kEmpty;
    const int x1 = std::min(width_, (tx + 1) * kTile), y1 = std::min(height_, (ty + 1) * kTile);
    for (int y = ty * kTile; y < y1; ++y) {
        const float* row = &depth_[size_t(y) * size_t(width_)];
        for (int x = tx * kTile; x < x1; ++x)
            most = std::max(most, row[x]);
    }
    const size_t tile = size_t(ty) * size_t(tilesX_) + size_t(tx);
    tileMax_[tile] = most;
    tileDirty_[tile] = 0;
}

}  // namespace engine
