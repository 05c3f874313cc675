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
// bits and tests less-or-equal, and its vertex maths differs from ours in the last bits.
constexpr float kDepthMargin = 1e-5f;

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

double Cross2(const double* o, const double* a, const double* b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Andrew's monotone chain over (u, v) pairs; the hull comes out counter-clockwise.
void ConvexHull(std::vector<double>& points, std::vector<double>& hull) {
    const size_t n = points.size() / 2;
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double* pa = &points[a * 2];
        const double* pb = &points[b * 2];
        return pa[0] < pb[0] || (pa[0] == pb[0] && pa[1] < pb[1]);
    });
    if (n == 1) {
        hull.assign(points.begin(), points.begin() + 2);
        return;
    }
    hull.assign(4 * n + 4, 0);
    size_t k = 0;
    auto push = [&](size_t index, size_t floor) {
        const double* p = &points[index * 2];
        while (k >= floor + 2 && Cross2(&hull[(k - 2) * 2], &hull[(k - 1) * 2], p) <= 0)
            --k;
        hull[k * 2] = p[0];
        hull[k * 2 + 1] = p[1];
        ++k;
    };
    for (size_t i = 0; i < n; ++i)
        push(order[i], 0);
    const size_t lower = k - 1;
    for (size_t i = n - 1; i-- > 0;)
        push(order[i], lower);
    hull.resize(k > 1 ? (k - 1) * 2 : 0);  // the last point repeats the first
}

// The range of u that a convex polygon (its corners in order) reaches between two rows v0 and
// v1; empty (lo > hi) when it stays clear of them.
void SpanInBand(const std::vector<double>& polygon, double v0, double v1, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    const size_t n = polygon.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double* p = &polygon[i * 2];
        const double* q = &polygon[((i + 1) % n) * 2];
        double t0 = 0, t1 = 1;
        if (p[1] == q[1]) {
            if (p[1] < v0 || p[1] > v1) continue;
        } else {
            double a = (v0 - p[1]) / (q[1] - p[1]), b = (v1 - p[1]) / (q[1] - p[1]);
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) continue;
        }
        for (double t : {t0, t1}) {
            const double u = p[0] + (q[0] - p[0]) * t;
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
    tilesDirty_ = true;
    empty_ = true;
}

void OcclusionBuffer::AddOccluder(const Mesh& mesh, const Mat4& model) {
    const size_t n = mesh.positions.size();
    if (n < 4 || mesh.indices.size() < 12 || width_ == 0) return;
    double m[4][4];
    Combine(viewProjection_, model, m);
    clip_.resize(n * 4);
    double interior[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = mesh.positions[i];
        const double local[4] = {p.x, p.y, p.z, 1};
        Multiply(m, local, &clip_[i * 4]);
        for (int k = 0; k < 4; ++k)
            interior[k] += clip_[i * 4 + k];
    }

    // The front of a convex body, seen along each line of sight, is the farthest of its
    // front faces' planes (and never nearer than the near plane where it was cut): keep those
    // planes as depth over texel coordinates, z = a u + b v + c.
    const double W = width_, H = height_;
    planes_.clear();
    points_.clear();
    capPoints_.clear();
    auto project = [&](const double* q, std::vector<double>& out) {
        if (q[3] <= 0) return;
        out.push_back((q[0] / q[3] * 0.5 + 0.5) * W);
        out.push_back((q[1] / q[3] * 0.5 + 0.5) * H);
    };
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
            const double a = -p[0] * 2 / (W * p[2]), b = -p[1] * 2 / (H * p[2]);
            const double c = (p[0] + p[1] - p[3]) / p[2];
            const double tol = 1e-10 * (std::fabs(a) + std::fabs(b) + std::fabs(c) + 1);
            bool seen = false;
            for (size_t k = 0; k < planes_.size() && !seen; k += 3)
                seen = std::fabs(planes_[k] - a) <= tol && std::fabs(planes_[k + 1] - b) <= tol &&
                       std::fabs(planes_[k + 2] - c) <= tol;
            if (!seen) planes_.insert(planes_.end(), {a, b, c});
        }
        // The corners of the body cut at the near plane (z >= -w): the points in front and
        // where edges cross it, which also outline the cut.
        for (int e = 0; e < 3; ++e) {
            const double* a = v[e];
            const double* b = v[(e + 1) % 3];
            const double da = a[2] + a[3], db = b[2] + b[3];
            if (da >= 0) project(a, points_);
            if ((da >= 0) != (db >= 0)) {
                const double s = da / (da - db);
                const double q[4] = {a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s,
                                     a[2] + (b[2] - a[2]) * s, a[3] + (b[3] - a[3]) * s};
                project(q, points_);
                project(q, capPoints_);
            }
        }
    }
    if (points_.size() < 6) return;
    ConvexHull(points_, hull_);
    const size_t corners = hull_.size() / 2;
    if (corners < 3) return;
    // Where the near plane cuts the body, the GPU draws nothing of it: the faces in front
    // of the cut are clipped away and the ones behind face away. Lines of sight through the
    // cut see past it.
    const bool cut = !capPoints_.empty();
    if (cut) ConvexHull(capPoints_, capHull_);

    double minV = hull_[1], maxV = hull_[1];
    for (size_t i = 1; i < corners; ++i) {
        minV = std::min(minV, hull_[i * 2 + 1]);
        maxV = std::max(maxV, hull_[i * 2 + 1]);
    }
    const int row0 = int(std::clamp(std::floor(minV), 0.0, H));
    const int row1 = int(std::clamp(std::ceil(maxV), 0.0, H));  // exclusive
    for (int ty = row0; ty < row1; ++ty) {
        // The texels of this row whose whole square lies inside every edge, with the margin.
        double lo = 0, hi = W - 1;
        for (size_t i = 0; i < corners && lo <= hi; ++i) {
            const double* p = &hull_[i * 2];
            const double* q = &hull_[((i + 1) % corners) * 2];
            const double nx = -(q[1] - p[1]), ny = q[0] - p[0];
            const double c = -(nx * p[0] + ny * p[1]);
            const double need = kInnerMargin * std::sqrt(nx * nx + ny * ny);
            const double worstV = ny > 0 ? ty : ty + 1.0;
            const double rest = need - ny * worstV - c;  // nx * u must reach this
            if (nx > 0) {
                lo = std::max(lo, std::ceil(rest / nx));
            } else if (nx < 0) {
                hi = std::min(hi, std::floor(rest / nx - 1));
            } else if (rest > 0) {
                hi = -1;
            }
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
        float* row = &depth_[size_t(ty) * size_t(width_)];
        for (int tx = int(lo); tx <= int(hi); ++tx) {
            if (tx >= skip0 && tx <= skip1) {
                if (skip1 >= hi) break;
                tx = int(skip1);
                continue;
            }
            double far = -1;  // the near plane, where the body was cut
            for (size_t k = 0; k < planes_.size(); k += 3) {
                const double a = planes_[k], b = planes_[k + 1];
                // Each plane is farthest at one corner of the texel.
                const double u = a > 0 ? tx + 1.0 : tx, v = b > 0 ? ty + 1.0 : ty;
                far = std::max(far, a * u + b * v + planes_[k + 2]);
            }
            // Round up so the bound never comes out nearer than the face.
            const float bound = std::nextafter(float(far), kEmpty);
            if (bound < row[tx]) row[tx] = bound;
        }
        empty_ = false;
        tilesDirty_ = true;
    }
}

bool OcclusionBuffer::IsHidden(const Bounds& local, const Mat4& model) const {
    double m[4][4];
    Combine(viewProjection_, model, m);
    Corners corners;
    int i = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const double p[4] = {local.center.x + sx * local.extents.x,
                                     local.center.y + sy * local.extents.y,
                                     local.center.z + sz * local.extents.z, 1};
                Multiply(m, p, corners.clip[i++]);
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
        nearest = std::min(nearest, q[2] / q[3]);
        const double u = (q[0] / q[3] * 0.5 + 0.5) * width_;
        const double v = (q[1] / q[3] * 0.5 + 0.5) * height_;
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
    if (tilesDirty_) BuildTiles();
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty) {
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
            if (tileMax_[size_t(ty) * size_t(tilesX_) + size_t(tx)] < threshold) continue;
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

void OcclusionBuffer::BuildTiles() const {
    tileMax_.assign(size_t(tilesX_) * size_t(tilesY_), -kEmpty);
    for (int y = 0; y < height_; ++y) {
        const float* row = &depth_[size_t(y) * size_t(width_)];
        float* tiles = &tileMax_[size_t(y / kTile) * size_t(tilesX_)];
        for (int x = 0; x < width_; ++x)
            tiles[x / kTile] = std::max(tiles[x / kTile], row[x]);
    }
    tilesDirty_ = false;
}

}  // namespace engine
