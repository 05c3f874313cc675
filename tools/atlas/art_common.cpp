/*
 * Builds the shared look of the interface out of distance shapes that a Painter fills, strokes and
 * shadows. Functions that take a Painter put layers on it at once, later layers covering earlier
 * ones, so the order of their calls is the picture. The glyph functions paint nothing: they return
 * a shape, which a caller can hand to Glyph or combine further. Pixel y grows downward, so
 * subtracting from cy moves up, and arc angles run from 0 at the right through -90 at the top.
 * Glyph measures are fractions of s, so a shape keeps its proportions at any size.
 */
#include <cmath>

#include "tools/atlas/art.h"

namespace atlas {

// The extern declarations in art.h give these constants external linkage; without that include a
// namespace-scope const would be private to this file and other users would fail to link.
const Rgba kInk = Hex("#2B2340");
const Rgba kWhite = Hex("#FFFFFF");

namespace tone {
// Each tone lists its colours in the order of Tone's fields: top of the face, bottom of the face,
// then the darkest for the lip.
Tone Green() {
    return {Hex("#8BEA55"), Hex("#3DB22C"), Hex("#277A1E")};
}
Tone Blue() {
    return {Hex("#5CCBFF"), Hex("#2E84EE"), Hex("#1D4FA0")};
}
Tone Yellow() {
    return {Hex("#FFDD55"), Hex("#FF9D1A"), Hex("#B45C0A")};
}
Tone Red() {
    return {Hex("#FF7A7A"), Hex("#E5364F"), Hex("#981C33")};
}
Tone Gray() {
    return {Hex("#D3D8E0"), Hex("#9AA2AF"), Hex("#5C6270")};
}
Tone Purple() {
    return {Hex("#C08BFF"), Hex("#7A41E4"), Hex("#4B2396")};
}
// The edge is the same brown as the rim of Coin.
Tone Gold() {
    return {Hex("#FFE066"), Hex("#F7A816"), Hex("#B8640A")};
}
}  // namespace tone

void RaisedBox(Painter& p, float x0, float y0, float x1, float y1, float radius, const Tone& t) {
    // The lip is 7% of the height but at least 4 pixels: a box 100 high gets 7, one 40 high gets 4
    // instead of 2.8.
    const float lip = std::max(4.0f, (y1 - y0) * 0.07f);
    p.Shadow(sdf::Box(x0, y0, x1, y1, radius), 0, lip * 0.6f, lip, Hex("#00000050"));
    // The edge colour fills the whole box first; the face then stops one lip short of the bottom,
    // which leaves the lip showing below it.
    p.Fill(sdf::Box(x0, y0, x1, y1, radius), t.edge);
    const auto face = sdf::Box(x0, y0, x1, y1 - lip, radius);
    p.Fill(face, Paint::Vertical(t.top, t.bottom, y0, y1 - lip));
    // The width limit keeps the highlight from vanishing on narrow boxes with big corners: radius
    // 30 gives 10.5 on a box 200 wide, but 8 on one 80 wide.
    const float inset = std::min(radius * 0.35f, (x1 - x0) * 0.1f);
    p.Fill(
        sdf::Box(x0 + inset, y0 + inset * 0.6f, x1 - inset, y0 + (y1 - y0) * 0.42f, radius * 0.7f),
        WithAlpha(kWhite, 0.22f));
    p.Stroke(face, 2.0f, WithAlpha(t.edge, 0.35f));
}

void RaisedCircle(Painter& p, float cx, float cy, float r, const Tone& t) {
    const float lip = std::max(4.0f, r * 0.12f);
    p.Shadow(sdf::Circle(cx, cy + lip * 0.5f, r), 0, lip * 0.5f, lip, Hex("#00000050"));
    // Edge disc and face are both half a lip smaller than r and shifted half a lip down and up, so
    // together they span exactly cy - r to cy + r. With r = 50 the lip is 6: the edge covers -44
    // to 50, the face -50 to 44.
    p.Fill(sdf::Circle(cx, cy + lip * 0.5f, r - lip * 0.5f), t.edge);
    const auto face = sdf::Circle(cx, cy - lip * 0.5f, r - lip * 0.5f);
    p.Fill(face, Paint::Vertical(t.top, t.bottom, cy - r, cy + r - lip));
    // The highlight circle reaches 1.17 r above the centre, past the face, so it is cut to the
    // face's outline.
    p.Fill(sdf::Intersect(face, sdf::Circle(cx, cy - r * 0.55f, r * 0.62f)),
           WithAlpha(kWhite, 0.2f));
    p.Stroke(face, 2.0f, WithAlpha(t.edge, 0.35f));
}

void Glyph(Painter& p, const Sdf& shape, Rgba color) {
    // The shadow's offset and softness are fixed pixels and do not grow with the glyph.
    p.Shadow(shape, 0, 3, 3, Hex("#00000060"));
    p.Fill(shape, color);
}

void Coin(Painter& p, float cx, float cy, float r) {
    p.Shadow(sdf::Circle(cx, cy, r), 0, r * 0.08f, r * 0.1f, Hex("#00000050"));
    p.Fill(sdf::Circle(cx, cy, r), Hex("#B8640A"));
    // The face sits 0.06 r above the rim's centre, so the rim is 0.04 r thick at the top and 0.16
    // r at the bottom, which reads as depth.
    p.Fill(sdf::Circle(cx, cy - r * 0.06f, r * 0.9f),
           Paint::Vertical(Hex("#FFE783"), Hex("#F4A114"), cy - r, cy + r));
    p.Stroke(sdf::Circle(cx, cy - r * 0.06f, r * 0.68f), r * 0.07f, Hex("#D98A10"));
    const auto star = sdf::Grow(sdf::Star(cx, cy - r * 0.06f, r * 0.42f, r * 0.2f, 5), r * 0.04f);
    p.Fill(sdf::Rotate(star, cx, cy, 0), Hex("#D98A10"));
    // Smaller and 0.04 r higher than the dark star, which stays visible as an edge beneath it.
    p.Fill(sdf::Grow(sdf::Star(cx, cy - r * 0.1f, r * 0.38f, r * 0.17f, 5), r * 0.04f),
           Hex("#FFF3B0"));
    p.Fill(sdf::Circle(cx - r * 0.42f, cy - r * 0.45f, r * 0.12f), WithAlpha(kWhite, 0.7f));
}

namespace glyph {

Sdf Play(float cx, float cy, float s) {
    const float h = s * 0.5f, r = s * 0.08f;
    // Growing by r rounds the corners and pushes every side out, so the corners are first pulled
    // inward; the left side ends up back at cx - 0.55 h.
    return sdf::Grow(sdf::Polygon({{cx - h * 0.55f + r, cy - h + r * 1.6f},
                                   {cx + h * 0.85f - r * 1.6f, cy},
                                   {cx - h * 0.55f + r, cy + h - r * 1.6f}}),
                     r);
}

Sdf Gear(float cx, float cy, float s) {
    const float r = s * 0.34f;
    Sdf g = sdf::Circle(cx, cy, r);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 45.0f;
        // Each tooth is built at the top and turned about the centre, eight steps of 45 degrees.
        // Its foot reaches 2 pixels into the hub so the union joins them.
        g = sdf::Union(g, sdf::Rotate(sdf::Box(cx - s * 0.09f, cy - s * 0.5f, cx + s * 0.09f,
                                               cy - r + 2, s * 0.04f),
                                      cx, cy, a));
    }
    return sdf::Subtract(g, sdf::Circle(cx, cy, s * 0.14f));
}

Sdf Close(float cx, float cy, float s) {
    const float h = s * 0.34f, w = s * 0.18f;
    return sdf::Union(sdf::Capsule(cx - h, cy - h, cx + h, cy + h, w),
                      sdf::Capsule(cx - h, cy + h, cx + h, cy - h, w));
}

Sdf Check(float cx, float cy, float s) {
    const float w = s * 0.17f;
    // Both strokes share the low corner point, so they meet without a gap.
    return sdf::Union(
        sdf::Capsule(cx - s * 0.34f, cy + s * 0.02f, cx - s * 0.1f, cy + s * 0.28f, w),
        sdf::Capsule(cx - s * 0.1f, cy + s * 0.28f, cx + s * 0.36f, cy - s * 0.26f, w));
}

Sdf Speaker(float cx, float cy, float s) {
    // Shifted left to leave room for SoundWaves or Cross when drawn with the same centre and size.
    const float x = cx - s * 0.14f;
    return sdf::Grow(sdf::Polygon({{x - s * 0.3f, cy - s * 0.12f},
                                   {x - s * 0.12f, cy - s * 0.12f},
                                   {x + s * 0.1f, cy - s * 0.32f},
                                   {x + s * 0.1f, cy + s * 0.32f},
                                   {x - s * 0.12f, cy + s * 0.12f},
                                   {x - s * 0.3f, cy + s * 0.12f}}),
                     s * 0.03f);
}

Sdf SoundWaves(float cx, float cy, float s) {
    // The waves are centred on the speaker's wide end, cx - 0.04 s, so they seem to spread from
    // it.
    const float x = cx - s * 0.04f;
    return sdf::Union(sdf::Arc(x, cy, s * 0.16f, s * 0.08f, -45, 45),
                      sdf::Arc(x, cy, s * 0.32f, s * 0.08f, -48, 48));
}

Sdf Cross(float cx, float cy, float s) {
    const float h = s * 0.12f, w = s * 0.08f;
    const float x = cx + s * 0.2f;
    return sdf::Union(sdf::Capsule(x - h, cy - h, x + h, cy + h, w),
                      sdf::Capsule(x - h, cy + h, x + h, cy - h, w));
}

Sdf Phone(float cx, float cy, float s) {
    const float w = s * 0.2f, h = s * 0.34f;
    const auto body = sdf::Box(cx - w, cy - h, cx + w, cy + h, s * 0.07f);
    const auto screen = sdf::Box(cx - w + s * 0.06f, cy - h + s * 0.08f, cx + w - s * 0.06f,
                                 cy + h - s * 0.12f, s * 0.02f);
    // The screen is cut out, so whatever was painted behind the glyph shows through it.
    return sdf::Union(sdf::Subtract(body, screen), sdf::Circle(cx, cy + h - s * 0.06f, s * 0.025f));
}

Sdf Vibration(float cx, float cy, float s) {
    const float w = s * 0.07f;
    // The bars stand at 0.31 s and 0.43 s on either side, clear of Phone's half width of 0.2 s;
    // the outer pair is shorter.
    Sdf waves = sdf::Capsule(cx - s * 0.31f, cy - s * 0.14f, cx - s * 0.31f, cy + s * 0.14f, w);
    waves = sdf::Union(
        waves, sdf::Capsule(cx + s * 0.31f, cy - s * 0.14f, cx + s * 0.31f, cy + s * 0.14f, w));
    waves = sdf::Union(
        waves, sdf::Capsule(cx - s * 0.43f, cy - s * 0.07f, cx - s * 0.43f, cy + s * 0.07f, w));
    return sdf::Union(
        waves, sdf::Capsule(cx + s * 0.43f, cy - s * 0.07f, cx + s * 0.43f, cy + s * 0.07f, w));
}

Sdf Slash(float cx, float cy, float s) {
    return sdf::Capsule(cx - s * 0.36f, cy - s * 0.36f, cx + s * 0.36f, cy + s * 0.36f, s * 0.09f);
}

Sdf Heart(float cx, float cy, float s) {
    std::vector<P2> pts;
    // The curve is 32 units wide, so s / 34 makes the heart slightly narrower than s.
    const float k = s / 34.0f;
    for (int i = 0; i < 64; ++i) {
        const float t = 6.2831853f * i / 64.0f;
        // The sine goes negative for half the loop; pow accepts that only because the exponent is
        // a whole number, otherwise it would give NaN.
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve's y points up, so it is negated. It reaches 17 units below its origin but only
        // about 12 above, and the 0.04 s lift evens that out.
        pts.push_back({cx + x * k, cy - y * k - s * 0.04f});
    }
    return sdf::Polygon(std::move(pts));
}

Sdf Lock(float cx, float cy, float s) {
    const auto body =
        sdf::Box(cx - s * 0.3f, cy - s * 0.06f, cx + s * 0.3f, cy + s * 0.42f, s * 0.08f);
    const auto shackle = sdf::Arc(cx, cy - s * 0.08f, s * 0.19f, s * 0.1f, -180, 0);
    // The arc is 0.1 s thick around a radius of 0.19 s, so its ends span 0.14 s to 0.24 s, the
    // same as the legs, which carry it down into the body.
    const auto legs = sdf::Union(sdf::Box(cx - s * 0.24f, cy - s * 0.1f, cx - s * 0.14f, cy, 0),
                                 sdf::Box(cx + s * 0.14f, cy - s * 0.1f, cx + s * 0.24f, cy, 0));
    const auto hole = sdf::Union(
        sdf::Circle(cx, cy + s * 0.13f, s * 0.07f),
        sdf::Box(cx - s * 0.03f, cy + s * 0.14f, cx + s * 0.03f, cy + s * 0.28f, s * 0.02f));
    return sdf::Union(sdf::Subtract(body, hole), sdf::Union(shackle, legs));
}

Sdf Camera(float cx, float cy, float s) {
    const auto body =
        sdf::Box(cx - s * 0.38f, cy - s * 0.22f, cx + s * 0.14f, cy + s * 0.22f, s * 0.07f);
    // The narrow end lies on the body's right side, and growing it makes the two overlap.
    const auto lens = sdf::Grow(sdf::Polygon({{cx + s * 0.14f, cy - s * 0.04f},
                                              {cx + s * 0.38f, cy - s * 0.2f},
                                              {cx + s * 0.38f, cy + s * 0.2f},
                                              {cx + s * 0.14f, cy + s * 0.04f}}),
                                s * 0.03f);
    return sdf::Union(body, lens);
}

Sdf Lightning(float cx, float cy, float s) {
    // Corners go in order round the outline; swapping two would make it cross itself.
    return sdf::Grow(sdf::Polygon({{cx + s * 0.08f, cy - s * 0.46f},
                                   {cx - s * 0.26f, cy + s * 0.06f},
                                   {cx - s * 0.02f, cy + s * 0.06f},
                                   {cx - s * 0.1f, cy + s * 0.46f},
                                   {cx + s * 0.26f, cy - s * 0.08f},
                                   {cx + s * 0.02f, cy - s * 0.08f}}),
                     s * 0.025f);
}

Sdf Clock(float cx, float cy, float s) {
    const auto ring = sdf::Arc(cx, cy, s * 0.36f, s * 0.1f, 0, 360);
    // The hands reach at most 0.22 s from the centre, well inside the ring's inner edge at 0.31 s.
    const auto hands = sdf::Union(sdf::Capsule(cx, cy, cx, cy - s * 0.22f, s * 0.08f),
                                  sdf::Capsule(cx, cy, cx + s * 0.16f, cy + s * 0.06f, s * 0.08f));
    return sdf::Union(ring, hands);
}

// A circular arrow: three quarters of a ring and its head.
Sdf Refresh(float cx, float cy, float s) {
    const auto ring = sdf::Arc(cx, cy, s * 0.3f, s * 0.11f, -60, 220);
    const float r = s * 0.3f;
    // This is the ring's start at -60 degrees, cosine 0.5 and sine -0.866; changing the arc's
    // start angle means moving the head too.
    const float hx = cx + r * 0.5f, hy = cy - r * 0.866f;
    const auto head = sdf::Polygon({{hx - s * 0.2f, hy - s * 0.14f},
                                    {hx + s * 0.14f, hy - s * 0.2f},
                                    {hx + s * 0.04f, hy + s * 0.16f}});
    return sdf::Union(ring, head);
}

// A shield with a keyhole: the privacy page.
Sdf Shield(float cx, float cy, float s) {
    const auto shield = sdf::Polygon({{cx - s * 0.34f, cy - s * 0.36f},
                                      {cx + s * 0.34f, cy - s * 0.36f},
                                      {cx + s * 0.3f, cy + s * 0.06f},
                                      {cx, cy + s * 0.42f},
                                      {cx - s * 0.3f, cy + s * 0.06f}});
    const auto hole = sdf::Union(
        sdf::Circle(cx, cy - s * 0.08f, s * 0.09f),
        sdf::Box(cx - s * 0.04f, cy - s * 0.06f, cx + s * 0.04f, cy + s * 0.16f, s * 0.02f));
    // The shield is grown before the cut; growing afterwards would shrink the keyhole as well.
    return sdf::Subtract(sdf::Grow(shield, s * 0.02f), hole);
}

Sdf ArrowUp(float cx, float cy, float s) {
    const auto head = sdf::Polygon(
        {{cx, cy - s * 0.44f}, {cx + s * 0.36f, cy - s * 0.02f}, {cx - s * 0.36f, cy - s * 0.02f}});
    // The stem starts 0.04 s above the head's base so the union has no seam.
    const auto stem =
        sdf::Box(cx - s * 0.14f, cy - s * 0.06f, cx + s * 0.14f, cy + s * 0.42f, s * 0.04f);
    return sdf::Grow(sdf::Union(head, stem), s * 0.02f);
}

Sdf Bag(float cx, float cy, float s) {
    const auto body = sdf::Grow(sdf::Polygon({{cx - s * 0.3f, cy - s * 0.14f},
                                              {cx + s * 0.3f, cy - s * 0.14f},
                                              {cx + s * 0.36f, cy + s * 0.4f},
                                              {cx - s * 0.36f, cy + s * 0.4f}}),
                                s * 0.04f);
    // The upper half of a ring centred on the body's top edge, so both ends land on the bag.
    const auto handle = sdf::Arc(cx, cy - s * 0.14f, s * 0.17f, s * 0.08f, -180, 0);
    return sdf::Union(body, handle);
}

}  // namespace glyph
}  // namespace atlas
