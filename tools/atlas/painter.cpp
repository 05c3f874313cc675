/*
 * Rasterises signed distance functions into a float canvas and converts the result to 8-bit
 * pixels. The sdf functions return closures that can be nested, and Fill, Stroke and Shadow sample
 * them once per pixel centre. Each turns the distance into a coverage value that Blend composites
 * over what is already there, so later calls paint on top of earlier ones. Colours come in with
 * straight alpha, are stored premultiplied, and are divided back out on reading.
 */
#include "tools/atlas/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace atlas {
namespace {
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

// Reads two hex digits per channel: "#FF8000" gives red 1, green 128/255, blue 0 and alpha 1. At
// least six digits must be present, because the first three pairs are read without a length check.
Rgba Hex(const char* hex) {
    const char* s = hex[0] == '#' ? hex + 1 : hex;
    const size_t n = std::strlen(s);
    auto byte = [&](size_t i) {
        return static_cast<float>(std::strtol(std::string(s + i, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {byte(0), byte(2), byte(4), n >= 8 ? byte(6) : 1.0f};
}

Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Paint::At(float y) const {
    // Equal rows would divide by zero below, so such a gradient is just its top colour.
    if (y1 == y0) return top;
    return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0)));
}

Painter::Painter(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height) {}

void Painter::Blend(int x, int y, Rgba c, float coverage) {
    // The incoming colour is straight, so it is multiplied by its alpha here. Opaque red at
    // coverage 0.5 over a clear pixel stores r 0.5, a 0.5.
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<size_t>(y) * width_ + x];
    d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
         a + d.a * (1 - a)};
}

void Painter::Fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        const Rgba c = paint.At(y + 0.5f);
        for (int x = 0; x < width_; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            if (d >= 0.5f) continue;
            // Coverage ramps over one pixel across the edge: distance -0.5 gives 1, 0 gives 0.5
            // and 0.25 gives 0.25.
            Blend(x, y, c, Clamp01(0.5f - d));
        }
    }
}

void Painter::Stroke(const Sdf& shape, float width, Rgba color) {
    const float half = width * 0.5f;
    // Taking the absolute distance minus half the width makes a new shape around the outline. At
    // width 4, a point 1 pixel to either side gets 1 - 2 = -1 and is inside.
    Fill([&](float x, float y) { return std::fabs(shape(x, y)) - half; }, color);
}

void Painter::Shadow(const Sdf& shape, float dx, float dy, float blur, Rgba color) {
    // The lower limit keeps the division by blur below from hitting zero.
    blur = std::max(blur, 0.5f);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Sampling at the position minus the offset moves the shadow by plus the offset.
            const float d = shape(x + 0.5f - dx, y + 0.5f - dy);
            if (d >= blur) continue;
            // Smooth falloff from full inside to nothing `blur` pixels out.
            const float t = Clamp01((blur - d) / (2 * blur));
            // With blur 4, a point on the edge has t 0.5 and strength 0.5, a point 2 pixels out
            // has t 0.25 and strength about 0.16, and full strength is reached 4 pixels inside.
            Blend(x, y, color, t * t * (3 - 2 * t));
        }
    }
}

std::vector<uint8_t> Painter::ToRgba8() const {
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba c = px_[i];
        // Undoes the premultiplication. Almost clear pixels get factor 0, which avoids a division
        // by zero and leaves them black.
        const float inv = c.a > 1e-6f ? 1.0f / c.a : 0;
        const float v[4] = {c.r * inv, c.g * inv, c.b * inv, c.a};
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(std::lround(Clamp01(v[k]) * 255.0f));
    }
    return out;
}

// The coordinates index the buffer directly, so they must lie within the canvas.
Rgba Painter::At(int x, int y) const {
    const Rgba c = px_[static_cast<size_t>(y) * width_ + x];
    const float inv = c.a > 1e-6f ? 1.0f / c.a : 0;
    return {c.r * inv, c.g * inv, c.b * inv, c.a};
}

namespace sdf {

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf Box(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = std::fabs(x1 - x0) * 0.5f, hy = std::fabs(y1 - y0) * 0.5f;
    // Limits the radius to the shorter half side: a 100x20 box asked for radius 30 gets 10 and
    // becomes a pill.
    radius = std::min({radius, hx, hy});
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - (hx - radius);
        const float qy = std::fabs(y - cy) - (hy - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // Outside, the first term is the distance to the inner rectangle; inside, that term is 0
        // and the second supplies the negative depth. Subtracting the radius rounds the corners.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf Capsule(float ax, float ay, float bx, float by, float thickness) {
    const float r = thickness * 0.5f;
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // Projects the point onto the segment and clamps to its ends, which makes the round caps.
        // A segment of zero length becomes a circle.
        const float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

Sdf Polygon(std::vector<P2> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        const size_t n = pts.size();
        // Starting j at the last point closes the outline without repeating the first one.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const P2 a = pts[j], b = pts[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float wx = x - a.x, wy = y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd test: each edge crossed by a ray toward +x flips the state. The first
            // condition is true only when the ends lie on different sides of y, so ey is not zero
            // in the division.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf Arc(float cx, float cy, float r, float width, float a0, float a1) {
    const float half = width * 0.5f;
    const bool full = std::fabs(a1 - a0) >= 360.0f;
    const float lo = std::min(a0, a1) * kPi / 180.0f, hi = std::max(a0, a1) * kPi / 180.0f;
    return [=](float x, float y) {
        const float ring = std::fabs(std::hypot(x - cx, y - cy) - r) - half;
        if (full) return ring;
        float a = std::atan2(y - cy, x - cx);
        const float mid = (lo + hi) * 0.5f;
        // atan2 answers within half a turn of zero, so the angle is shifted to the turn centred on
        // the arc. For an arc from 270 to 360 degrees, -45 becomes 315 and is found inside.
        while (a < mid - kPi)
            a += 2 * kPi;
        while (a > mid + kPi)
            a -= 2 * kPi;
        if (a >= lo && a <= hi) return ring;
        // Round caps at the two ends.
        const float ex0 = cx + std::cos(lo) * r, ey0 = cy + std::sin(lo) * r;
        const float ex1 = cx + std::cos(hi) * r, ey1 = cy + std::sin(hi) * r;
        return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - half;
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf cut) {
    // Negating the cut swaps its inside and outside, so the maximum is negative only within a and
    // outside the cut.
    return [=](float x, float y) { return std::max(a(x, y), -cut(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Grow(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}

Sdf Rotate(Sdf a, float cx, float cy, float degrees) {
    // The sample point is turned backwards, which turns the shape forwards; with y down, positive
    // degrees look clockwise.
    const float r = -degrees * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

Sdf Star(float cx, float cy, float outer, float inner, int points, float rotationDegrees) {
    std::vector<P2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half steps: five points give ten vertices 36 degrees
        // apart, the even ones on the outer radius.
        const float a = (rotationDegrees + 180.0f * i / points) * kPi / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return Polygon(std::move(pts));
}

}  // namespace sdf
}  // namespace atlas
