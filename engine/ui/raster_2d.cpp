/*
 * Draws a 2D command list on the CPU into a float canvas and converts that to 8-bit RGBA at the
 * end. Commands and their triangles are painted in list order, each blending over what is already
 * there; there is no depth, so order alone decides what ends up on top. Each covered pixel
 * interpolates the vertex colours and, if the command has a texture, multiplies in a sample.
 * WritePng saves such an image.
 */
#include "engine/ui/raster_2d.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace engine::ui {
namespace {

// Nominally 0 to 1 per channel; colours may exceed that until the final conversion clamps them.
struct Rgba {
    float r, g, b, a;
};

// Coordinates outside the image take the nearest edge texel, so textures do not repeat. The image
// must not be empty; Sample checks that first.
Rgba Texel(const engine::Image& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Rgba Sample(const engine::Image& img, float u, float v) {
    // The size and pixel checks below must come after the wait, since they read what it waits for.
    img.WaitForPixels();
    if (img.width <= 0 || img.height <= 0 ||
        img.pixels.size() < static_cast<size_t>(img.width) * img.height * 4)
        return {1, 1, 1, 1};
    // Texel centres lie at half positions: with width 4, u = 0.125 gives fx = 0, exactly on texel
    // 0.
    const float fx = u * img.width - 0.5f, fy = v * img.height - 0.5f;
    // Nearest sampling adds the half back: with width 4, u = 0.3 gives floor(1.2), texel 1.
    if (!img.linearFilter)
        return Texel(img, static_cast<int>(std::floor(fx + 0.5f)),
                     static_cast<int>(std::floor(fy + 0.5f)));
    // floor rather than a plain cast, because fx can be negative: -0.5 must give x0 = -1 and tx =
    // 0.5, where a cast would give 0 and a weight of -0.5.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Rgba a = Texel(img, x0, y0), b = Texel(img, x0 + 1, y0);
    const Rgba c = Texel(img, x0, y0 + 1), d = Texel(img, x0 + 1, y0 + 1);
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    return {mix(mix(a.r, b.r, tx), mix(c.r, d.r, tx), ty),
            mix(mix(a.g, b.g, tx), mix(c.g, d.g, tx), ty),
            mix(mix(a.b, b.b, tx), mix(c.b, d.b, tx), ty),
            mix(mix(a.a, b.a, tx), mix(c.a, d.a, tx), ty)};
}

// Twice the signed area of the triangle a, b, p: the sign tells which side of the line a-b the
// point is on, and zero means on it.
float Edge(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

engine::Image RasterizeDrawList(const DrawList2D& list, int width, int height, Color background) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<Rgba> px(static_cast<size_t>(width) * height,
                         {background.r, background.g, background.b, background.a});
    for (const DrawCommand2D& cmd : list.commands) {
        int cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
        // The clip is x, y, width, height, and a negative width means no clip. Fractions round
        // outwards: x 10.4 with width 5.2 covers pixels 10 to 15.
        if (cmd.clip[2] >= 0) {
            cx0 = std::max(0, static_cast<int>(std::floor(cmd.clip[0])));
            cy0 = std::max(0, static_cast<int>(std::floor(cmd.clip[1])));
            cx1 = std::min(width, static_cast<int>(std::ceil(cmd.clip[0] + cmd.clip[2])));
            cy1 = std::min(height, static_cast<int>(std::ceil(cmd.clip[1] + cmd.clip[3])));
        }
        for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
            const Vertex2D& a = list.vertices[list.indices[i]];
            const Vertex2D& b = list.vertices[list.indices[i + 1]];
            const Vertex2D& c = list.vertices[list.indices[i + 2]];
            const float area = Edge(a.position, b.position, c.position);
            // A triangle with practically no area covers nothing, and the weights below divide by
            // it.
            if (std::fabs(area) < 1e-6f) continue;
            const int x0 = std::max(
                cx0,
                static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
            const int x1 = std::min(
                cx1,
                static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
            const int y0 = std::max(
                cy0,
                static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
            const int y1 = std::min(
                cy1,
                static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const Vec2 p(x + 0.5f, y + 0.5f);
                    // Dividing by the signed area cancels the winding, so both orientations are
                    // filled. For (0,0), (4,0), (0,4) the area value is 16, and the pixel centre
                    // (0.5, 0.5) gets weights 0.75, 0.125 and 0.125.
                    const float wa = Edge(b.position, c.position, p) / area;
                    const float wb = Edge(c.position, a.position, p) / area;
                    const float wc = 1.0f - wa - wb;
                    if (wa < 0 || wb < 0 || wc < 0) continue;
                    Rgba s{a.color.r * wa + b.color.r * wb + c.color.r * wc,
                           a.color.g * wa + b.color.g * wb + c.color.g * wc,
                           a.color.b * wa + b.color.b * wb + c.color.b * wc,
                           a.color.a * wa + b.color.a * wb + c.color.a * wc};
                    if (cmd.texture) {
                        const float u = a.uv.x * wa + b.uv.x * wb + c.uv.x * wc;
                        const float v = a.uv.y * wa + b.uv.y * wb + c.uv.y * wc;
                        const Rgba t = Sample(*cmd.texture, u, v);
                        s = {s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a};
                    }
                    Rgba& d = px[static_cast<size_t>(y) * width + x];
                    // Only the blend factor is clamped; an alpha above 1 would otherwise make 1 -
                    // k negative.
                    const float k = std::clamp(s.a, 0.0f, 1.0f);
                    // White at alpha 0.5 over opaque black gives 0.5 in each colour and 0.5 + 1 *
                    // 0.5 = 1 in alpha.
                    d = {s.r * k + d.r * (1 - k), s.g * k + d.g * (1 - k), s.b * k + d.b * (1 - k),
                         k + d.a * (1 - k)};
                }
            }
        }
    }
    engine::Image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const float v[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
        // Clamping comes before the cast so that bright values do not wrap around; 0.5 becomes
        // 127.5 and rounds to 128.
        for (int k = 0; k < 4; ++k)
            out.pixels[i * 4 + k] =
                static_cast<uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

// The pixels must be tightly packed RGBA, width * height * 4 bytes, because the row stride passed
// on is width * 4.
bool WritePng(const engine::Image& image, const std::string& file) {
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        Log("png " + file + ": cannot be written");
        return false;
    }
    return true;
}

}  // namespace engine::ui
