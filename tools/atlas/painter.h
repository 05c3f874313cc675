#pragma once
// A tiny vector painter for interface icons: shapes are signed distance functions (pixels,
// negative inside), filled with anti-aliased edges, solid or gradient paint, soft shadows and
// strokes, composited in premultiplied alpha. Coordinates are pixels, y down.
#include <cstdint>
#include <functional>
#include <vector>

namespace atlas {

struct P2 {
    float x = 0, y = 0;
};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// "#RRGGBB" or "#RRGGBBAA".
Rgba Hex(const char* hex);
Rgba WithAlpha(Rgba c, float a);
Rgba Mix(Rgba a, Rgba b, float t);

using Sdf = std::function<float(float x, float y)>;

// Colour at a pixel: solid or a vertical gradient between two rows.
struct Paint {
    Rgba top, bottom;
    float y0 = 0, y1 = 1;
    static Paint Solid(Rgba c) { return {c, c, 0, 1}; }
    static Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
        return {top, bottom, y0, y1};
    }
    Rgba At(float y) const;
};

class Painter {
public:
    Painter(int width, int height);

    void Fill(const Sdf& shape, const Paint& paint);
    void Fill(const Sdf& shape, Rgba color) { Fill(shape, Paint::Solid(color)); }
    // A band `width` wide centred on the shape's edge.
    void Stroke(const Sdf& shape, float width, Rgba color);
    // A blurred copy of the shape, offset (drop shadows, glows).
    void Shadow(const Sdf& shape, float dx, float dy, float blur, Rgba color);

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight-alpha RGBA8, rows top to bottom.
    std::vector<uint8_t> ToRgba8() const;
    Rgba At(int x, int y) const;  // straight alpha

private:
    void Blend(int x, int y, Rgba c, float coverage);

    int width_, height_;
    std::vector<Rgba> px_;  // premultiplied
};

// Shapes.
namespace sdf {
Sdf Circle(float cx, float cy, float r);
Sdf Box(float x0, float y0, float x1, float y1, float radius = 0);
// A segment with round ends, `thickness` across.
Sdf Capsule(float ax, float ay, float bx, float by, float thickness);
Sdf Polygon(std::vector<P2> points);
// A ring between radii r - width/2 and r + width/2, from angle a0 to a1 (degrees, 0 = +x,
// clockwise on screen); a full ring when the span is 360 or more.
Sdf Arc(float cx, float cy, float r, float width, float a0, float a1);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float by);  // negative shrinks
// The shape rotated by `degrees` about (cx, cy).
Sdf Rotate(Sdf a, float cx, float cy, float degrees);
// Regular star / polygon with `points` tips.
Sdf Star(float cx, float cy, float outer, float inner, int points, float rotationDegrees = -90);
}  // namespace sdf

}  // namespace atlas
