// Weapon side views for the shop and the gatling button, laid out on a 100 x 60 design grid
// (muzzle to the right) and fitted into the target box. Each weapon is a list of coloured
// parts; their union gets one dark outline and a drop shadow so the silhouette reads on any
// background.
#include <algorithm>
#include <cmath>

#include "tools/atlas/art.h"

namespace atlas {
namespace {

// One coloured piece of a weapon. Its shape is already in sprite pixels, because Grid converts the
// design coordinates while the part is built.
struct Part {
    Sdf shape;
    Paint paint;
};

// Maps design coordinates to pixels with one scale for both axes, so circles stay round whatever
// the proportions of the target box.
class Grid {
public:
    Grid(float x0, float y0, float x1, float y1) {
        // The tighter axis decides the scale, and the slack on the other axis is split evenly. For
        // the shop box 14, 12 to 306, 180 the ratios are 2.92 and 2.8, so k_ is 2.8, the drawing
        // is 280 x 168 and ox_ becomes 14 + 6 = 20.
        k_ = std::min((x1 - x0) / 100.0f, (y1 - y0) / 60.0f);
        ox_ = x0 + ((x1 - x0) - 100.0f * k_) * 0.5f;
        oy_ = y0 + ((y1 - y0) - 60.0f * k_) * 0.5f;
    }
    float X(float x) const { return ox_ + x * k_; }
    float Y(float y) const { return oy_ + y * k_; }
    // Lengths take the scale but not the offset, so radii, thicknesses and shadow distances go
    // through here and positions through X and Y.
    float L(float v) const { return v * k_; }

    Sdf Box(float x0, float y0, float x1, float y1, float r = 0) const {
        return sdf::Box(X(x0), Y(y0), X(x1), Y(y1), L(r));
    }
    // Takes the points by value because it converts them in place before handing them on.
    Sdf Poly(std::vector<P2> pts, float round = 0) const {
        for (auto& p : pts)
            p = {X(p.x), Y(p.y)};
        Sdf s = sdf::Polygon(std::move(pts));
        // Rounding grows the polygon outwards, so the finished part reaches past the listed points
        // by that many design units. Leave room for it when placing a tip near 100.
        return round > 0 ? sdf::Grow(s, L(round)) : s;
    }
    Sdf Cap(float ax, float ay, float bx, float by, float t) const {
        return sdf::Capsule(X(ax), Y(ay), X(bx), Y(by), L(t));
    }
    Sdf Circle(float cx, float cy, float r) const { return sdf::Circle(X(cx), Y(cy), L(r)); }
    Sdf Arc(float cx, float cy, float r, float w, float a0, float a1) const {
        return sdf::Arc(X(cx), Y(cy), L(r), L(w), a0, a1);
    }
    // The gradient ends are design heights like those of the shapes, and usually repeat the top
    // and bottom of the part they colour. When a part moves vertically, its gradient numbers have
    // to move too.
    Paint Grad(const char* top, const char* bottom, float y0, float y1) const {
        return Paint::Vertical(Hex(top), Hex(bottom), Y(y0), Y(y1));
    }
    Paint Solid(const char* c) const { return Paint::Solid(Hex(c)); }

private:
    float k_, ox_, oy_;
};

// Paints the parts in list order, so later entries cover earlier ones and the order inside each
// weapon function is its layering. The list must not be empty, since the union starts from its
// first element.
void Render(Painter& p, const Grid& g, const std::vector<Part>& parts) {
    Sdf all = parts.front().shape;
    for (size_t i = 1; i < parts.size(); ++i)
        all = sdf::Union(all, parts[i].shape);
    // Growing the union instead of each part keeps ink off the seams where parts overlap. At the
    // shop's scale of 2.8 the rim is about 4.5 pixels wide.
    const auto outline = sdf::Grow(all, g.L(1.6f));
    p.Shadow(outline, 0, g.L(2.0f), g.L(2.0f), Hex("#00000055"));
    // The ink goes under the whole silhouette before the colours, so it stays visible only in the
    // grown rim and in narrow gaps between parts.
    p.Fill(outline, kInk);
    for (const Part& part : parts)
        p.Fill(part.shape, part.paint);
}

// The highlight strip runs to x 84 while the nose starts at 82, so the nose has to follow it in
// the list to cover its end.
std::vector<Part> OldStapler(const Grid& g) {
    return {
        {g.Poly({{24, 30}, {40, 30}, {34, 56}, {20, 56}}, 2), g.Grad("#4A4A55", "#26262E", 30, 56)},
        {g.Box(16, 13, 88, 29, 4), g.Grad("#F06A52", "#A8322A", 13, 29)},
        {g.Box(20, 15, 84, 18, 1.5f), g.Solid("#FF9C86")},
        {g.Box(82, 15, 96, 34, 3), g.Grad("#C9CED8", "#7C8494", 15, 34)},
        {g.Box(56, 27, 90, 36, 3), g.Grad("#6B7385", "#3C4150", 27, 36)},
        {g.Poly({{42, 30}, {70, 31}, {66, 38}, {42, 35}}, 1), g.Grad("#AAB3C2", "#6B7385", 30, 38)},
        {g.Circle(26, 21, 2), g.Solid("#FFD2C8")},
        {g.Circle(74, 21, 2), g.Solid("#FFD2C8")},
    };
}

std::vector<Part> Bow(const Grid& g) {
    // The same 62 degrees as the limb arc below, in radians, used to find where the limb ends.
    // With centre 22, 30 and radius 30 the tips fall near 36.1, 3.5 and 36.1, 56.5. Changing the
    // arc's centre, radius or angle means changing these lines as well, or the string comes off
    // the limbs.
    const float a = 62.0f * 3.14159265f / 180.0f;
    const float tipX = 22 + 30 * std::cos(a), tipY0 = 30 - 30 * std::sin(a);
    const float tipY1 = 30 + 30 * std::sin(a);
    // Both halves of the string come first so that the limb hides their outer ends, and they meet
    // at 30, 30, where the arrow's shaft passes over them.
    return {
        {g.Cap(tipX, tipY0, 30, 30, 1.2f), g.Solid("#F4EEDC")},
        {g.Cap(tipX, tipY1, 30, 30, 1.2f), g.Solid("#F4EEDC")},
        {g.Arc(22, 30, 30, 6, -62, 62), g.Grad("#D9924E", "#8C4F22", 0, 60)},
        {g.Box(48, 23, 56, 37, 2), g.Grad("#6A3B1E", "#3E2210", 23, 37)},
        {g.Cap(28, 30, 90, 30, 2.2f), g.Solid("#B07A4A")},
        {g.Poly({{88, 26}, {99, 30}, {88, 34}}, 0.5f), g.Grad("#E4E8EF", "#8E97A6", 26, 34)},
        {g.Poly({{24, 30}, {34, 30}, {30, 24}, {22, 24}}), g.Solid("#E5364F")},
        {g.Poly({{24, 30}, {34, 30}, {30, 36}, {22, 36}}), g.Solid("#B82640")},
    };
}

std::vector<Part> StapleGun(const Grid& g) {
    return {
        {g.Poly({{24, 28}, {42, 28}, {36, 56}, {20, 56}}, 2.5f),
         g.Grad("#3A3A44", "#1E1E24", 28, 56)},
        {g.Box(12, 11, 86, 30, 6), g.Grad("#FFE35A", "#F2A50F", 11, 30)},
        {g.Box(18, 14, 80, 18, 2), g.Solid("#FFF3A6")},
        {g.Box(80, 22, 97, 36, 3), g.Grad("#3A3A44", "#1E1E24", 22, 36)},
        {g.Poly({{44, 31}, {76, 32}, {72, 40}, {44, 37}}, 1.5f),
         g.Grad("#D5DAE2", "#8E97A6", 31, 40)},
        {g.Box(60, 16, 74, 26, 2), g.Solid("#3A3A44")},
    };
}

// Both crossbows share one geometry and differ in the four wood and metal colours and the extra
// gem, so a change of shape here alters two weapons.
std::vector<Part> Crossbow(const Grid& g, bool golden) {
    const char* woodTop = golden ? "#FFE680" : "#C98A4E";
    const char* woodBottom = golden ? "#D9921A" : "#7A4320";
    const char* metalTop = golden ? "#FFF3B8" : "#AAB3C2";
    const char* metalBottom = golden ? "#C9820E" : "#4C5363";
    std::vector<Part> parts = {
        {g.Cap(64, 6, 46, 30, 1.2f), g.Solid("#F4EEDC")},
        {g.Cap(64, 54, 46, 30, 1.2f), g.Solid("#F4EEDC")},
        {g.Poly({{30, 32}, {42, 32}, {38, 52}, {27, 52}}, 2),
         g.Grad(woodBottom, "#3E2210", 32, 52)},
        {g.Poly({{6, 24}, {84, 26}, {88, 32}, {6, 38}}, 2), g.Grad(woodTop, woodBottom, 24, 38)},
        {g.Arc(50, 30, 25, 5, -68, 68), g.Grad(metalTop, metalBottom, 4, 56)},
        {g.Box(70, 26, 80, 34, 2), g.Grad(metalTop, metalBottom, 26, 34)},
        {g.Cap(40, 27, 92, 27, 2), g.Solid("#8C5A30")},
        {g.Poly({{90, 24}, {99, 27}, {90, 30}}, 0.4f), g.Grad("#E4E8EF", "#8E97A6", 24, 30)},
    };
    // Appended last to lie on top of the stock. It joins the list before Render builds the union,
    // so the outline takes it into account like any other part.
    if (golden) parts.push_back({g.Circle(22, 31, 3.2f), g.Grad("#FF8FA3", "#C8103A", 28, 34)});
    return parts;
}

// The head's fourth point, 94, 28, lies ahead of its back corners at x 92, which cuts the notch
// that makes it look barbed. The shaft ends in that notch.
std::vector<Part> Harpoon(const Grid& g) {
    return {
        {g.Poly({{26, 32}, {40, 32}, {35, 54}, {22, 54}}, 2), g.Grad("#3A3A44", "#1E1E24", 32, 54)},
        {g.Box(12, 21, 80, 35, 7), g.Grad("#4FE0D4", "#168C86", 21, 35)},
        {g.Box(18, 23, 74, 26, 1.5f), g.Solid("#A8FFF6")},
        {g.Box(76, 23, 84, 33, 2), g.Grad("#C9CED8", "#6B7385", 23, 33)},
        {g.Cap(80, 28, 94, 28, 2.4f), g.Solid("#D5DAE2")},
        {g.Poly({{92, 23}, {100, 28}, {92, 33}, {94, 28}}, 0.4f),
         g.Grad("#F1F3F7", "#8E97A6", 23, 33)},
        {g.Arc(12, 28, 5, 2.2f, 0, 360), g.Solid("#E9D6A8")},
        {g.Poly({{42, 35}, {56, 35}, {52, 41}, {44, 41}}, 1), g.Grad("#AAB3C2", "#6B7385", 35, 41)},
    };
}

// The full-circle arc is a ring around the muzzle. The small disc shares its centre, 93, 28, so
// the two must move together.
std::vector<Part> Laser(const Grid& g) {
    return {
        {g.Poly({{26, 32}, {40, 32}, {36, 54}, {22, 54}}, 2.5f),
         g.Grad("#4A3A6A", "#251A3A", 32, 54)},
        {g.Poly({{10, 18}, {70, 14}, {82, 22}, {82, 34}, {10, 38}}, 4),
         g.Grad("#F4F0FF", "#B9A8E8", 14, 38)},
        {g.Box(14, 24, 70, 28, 2), g.Solid("#6FF3FF")},
        {g.Box(80, 20, 92, 36, 3), g.Grad("#7A62B8", "#3E2C6E", 20, 36)},
        {g.Arc(93, 28, 5, 2.4f, 0, 360), g.Solid("#6FF3FF")},
        {g.Circle(93, 28, 2.4f), g.Solid("#E8FFFF")},
        {g.Box(30, 16, 52, 20, 2), g.Solid("#8C6CF0")},
    };
}

// The shaft is listed after the muzzle ring so that it appears to come out of it, and before the
// head, which then covers its front end.
std::vector<Part> Spear(const Grid& g) {
    return {
        {g.Poly({{28, 34}, {42, 34}, {37, 56}, {24, 56}}, 2), g.Grad("#4A3B22", "#2A2012", 34, 56)},
        {g.Box(8, 19, 72, 37, 8), g.Grad("#A7B86A", "#5E6E2C", 19, 37)},
        {g.Box(14, 21, 66, 24, 1.5f), g.Solid("#D6E6A0")},
        {g.Box(66, 22, 76, 34, 2), g.Grad("#AAB3C2", "#4C5363", 22, 34)},
        {g.Cap(70, 28, 84, 28, 3), g.Solid("#8C5A30")},
        {g.Poly({{82, 20}, {100, 28}, {82, 36}, {86, 28}}, 0.5f),
         g.Grad("#F1F3F7", "#7C8494", 20, 36)},
        {g.Box(16, 30, 60, 33, 1.5f), g.Solid("#4E5A22")},
    };
}

// The barrels are 6 thick and 8 apart, leaving gaps of 2 between them. The outline grows 1.6 from
// either side, 3.2 in total, so those gaps fill with ink and read as dark lines. The two clamps
// follow the barrels to cross over them, and the body covers the barrels' rear ends.
std::vector<Part> Gatling(const Grid& g) {
    return {
        {g.Poly({{18, 36}, {30, 36}, {26, 56}, {14, 56}}, 2.5f),
         g.Grad("#3A3A44", "#1E1E24", 36, 56)},
        {g.Cap(40, 20, 95, 20, 6), g.Grad("#F1F3F7", "#9AA2AF", 17, 23)},
        {g.Cap(40, 28, 95, 28, 6), g.Grad("#FFFFFF", "#AAB3C2", 25, 31)},
        {g.Cap(40, 36, 95, 36, 6), g.Grad("#E4E8EF", "#8E97A6", 33, 39)},
        {g.Box(84, 14, 89, 42, 2), g.Grad("#AAB3C2", "#4C5363", 14, 42)},
        {g.Box(46, 12, 54, 44, 2), g.Grad("#AAB3C2", "#4C5363", 12, 44)},
        {g.Box(10, 16, 48, 42, 6), g.Grad("#6B7385", "#2F3440", 16, 42)},
        {g.Arc(30, 16, 10, 3.2f, -180, 0), g.Solid("#3A3A44")},
        {g.Box(14, 24, 40, 27, 1.5f), g.Solid("#FFC928")},
    };
}

}  // namespace

// The grid is rebuilt for each call, so the same weapon can be drawn at shop size and inside a
// round button. A value outside the listed cases draws nothing.
void DrawGun(Painter& p, Gun gun, float x0, float y0, float x1, float y1) {
    const Grid g(x0, y0, x1, y1);
    switch (gun) {
        case Gun::OldStapler:
            return Render(p, g, OldStapler(g));
        case Gun::Bow:
            return Render(p, g, Bow(g));
        case Gun::StapleGun:
            return Render(p, g, StapleGun(g));
        case Gun::Crossbow:
            return Render(p, g, Crossbow(g, false));
        case Gun::Harpoon:
            return Render(p, g, Harpoon(g));
        case Gun::GoldenCrossbow:
            return Render(p, g, Crossbow(g, true));
        case Gun::Laser:
            return Render(p, g, Laser(g));
        case Gun::Spear:
            return Render(p, g, Spear(g));
        case Gun::Gatling:
            return Render(p, g, Gatling(g));
    }
}

}  // namespace atlas
