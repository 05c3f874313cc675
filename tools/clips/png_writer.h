#pragma once
// A tiny RGB canvas and an uncompressed PNG writer, enough for stick-figure previews.
#include <cstdint>
#include <string>
#include <vector>

namespace clips {

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);
    int width() const { return width_; }
    int height() const { return height_; }
    void Plot(int x, int y, Rgb c);
    void Disc(float cx, float cy, float radius, Rgb c);
    // A stroke with round ends.
    void Capsule(float x0, float y0, float x1, float y1, float radius, Rgb c);
    // A filled convex polygon given by any points around it (their hull is filled).
    void Hull(std::vector<std::pair<float, float>> points, Rgb c);
    void HLine(int y, int x0, int x1, Rgb c);
    bool WritePng(const std::string& path) const;

private:
    int width_, height_;
    std::vector<uint8_t> rgb_;
};

}  // namespace clips
