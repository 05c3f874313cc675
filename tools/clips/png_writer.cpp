/*
 * Draws flat shapes into an RGB pixel buffer and saves it as a PNG without a compression library.
 * Each shape is reduced to single pixels that go through Plot, the one place that clips to the
 * canvas, so shapes may hang over the edges. WritePng wraps the rows in a zlib stream of stored
 * blocks and frames it in PNG chunks with the helpers above it.
 */
#include "tools/clips/png_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace clips {

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), rgb_(static_cast<size_t>(width * height * 3)) {
    for (size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = background.r;
        rgb_[i + 1] = background.g;
        rgb_[i + 2] = background.b;
    }
}

// Pixels lie row by row, three bytes each: on a canvas 100 wide, (3, 2) starts at (2 * 100 + 3) *
// 3 = 609.
void Canvas::Plot(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = static_cast<size_t>((y * width_ + x) * 3);
    rgb_[i] = c.r;
    rgb_[i + 1] = c.g;
    rgb_[i + 2] = c.b;
}

// Both ends are included, and nothing is drawn when x1 is below x0.
void Canvas::HLine(int y, int x0, int x1, Rgb c) {
    for (int x = x0; x <= x1; ++x)
        Plot(x, y, c);
}

void Canvas::Disc(float cx, float cy, float radius, Rgb c) {
    Capsule(cx, cy, cx, cy, radius, c);
}

// Fills every pixel whose centre lies within radius of the segment. The centre is projected onto
// the segment as t, and clamping t to 0..1 gives the round ends: from (0, 0) to (10, 0), a centre
// at x = 12.5 gives t = 1.25, cut to 1, and is measured from the end point.
void Canvas::Capsule(float x0, float y0, float x1, float y1, float radius, Rgb c) {
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - radius));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + radius));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - radius));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + radius));
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0,
                        py = static_cast<float>(y) + 0.5f - y0;
            // A disc has a segment of length 0; t = 0 then avoids dividing by zero and measures
            // from its centre.
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
            const float ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= radius * radius) Plot(x, y, c);
        }
    }
}

// Fills the convex hull of the points, in whatever order they come. The points are taken by value
// because they get sorted; fewer than three draw nothing.
void Canvas::Hull(std::vector<std::pair<float, float>> p, Rgb c) {
    if (p.size() < 3) return;
    std::sort(p.begin(), p.end());
    auto cross = [](auto o, auto a, auto b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<float, float>> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Drops the last point while it makes no strict left turn, which also removes duplicates
        // and points along a straight edge.
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // Walks back for the other half of the outline. The limit t keeps this pass from removing
    // points of the finished first half.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is cut.
    h.resize(k - 1);
    float minY = 1e9f, maxY = -1e9f;
    for (auto& q : h) {
        minY = std::min(minY, q.second);
        maxY = std::max(maxY, q.second);
    }
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = 0; i < h.size(); ++i) {
            auto a = h[i], b = h[(i + 1) % h.size()];
            // Counting only one end of each edge keeps a corner exactly on the scanline from being
            // missed or doubled, and skips level edges, whose height of 0 would be a divisor
            // below.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy)) {
                const float x =
                    a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        // A row that crosses no edge still has lo above hi and is skipped. Otherwise the pixels
        // with centres inside are filled: 2.3 to 6.8 rounds to 2 and 7, giving pixels 2 to 6.
        if (lo <= hi)
            HLine(y, static_cast<int>(std::lround(lo)), static_cast<int>(std::lround(hi)) - 1, c);
    }
}

namespace {

// Returns the running value without the final inversion, which Chunk applies. The table is built
// once, on the first call.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

// High byte first, as PNG and the zlib checksum require.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum also covers the four type letters. An empty
// "IEND" thus has length 0 but still a checksum over four bytes.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc(body.data(), body.size()) ^ 0xffffffffu);
}

}  // namespace

bool Canvas::WritePng(const std::string& path) const {
    // Scanlines with filter byte 0, stored in uncompressed deflate blocks.
    std::vector<uint8_t> raw;
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        const auto* row = &rgb_[static_cast<size_t>(y * width_ * 3)];
        raw.insert(raw.end(), row, row + width_ * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block has a 16-bit length, so 100000 bytes become blocks of 65535 and 34465. Only
    // the last one carries the final flag.
    for (size_t i = 0; i < raw.size(); i += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - i);
        z.push_back(i + n == raw.size() ? 1 : 0);
        // Here the low byte comes first, unlike in Put32, and the inverted length follows as the
        // format's own check.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(i),
                 raw.begin() + static_cast<long>(i + n));
    }
    // The Adler-32 checksum runs over the raw scanlines, not over the block headers added around
    // them.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width_));
    Put32(header, static_cast<uint32_t>(height_));
    // 8 bits per channel, colour type 2 for plain RGB, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream in an error state, so the write does nothing and the result
    // is false.
    return static_cast<bool>(f);
}

}  // namespace clips
