// Sprites of the atlas "GUI/ui": sliced buttons and panels, bars, coins, hearts, stars, icon
// glyphs and the round buttons of the settings drawer and the gatling video button.
#include <cmath>

#include "tools/atlas/art.h"

namespace atlas {
namespace {

// Common base for the sprites here. The drawing function is stored, not run, so whatever it
// captures must outlive this call, which is why the lambdas below capture by value.
SpriteArt Art(std::string name, int w, int h, std::function<void(Painter&)> draw) {
    SpriteArt a;
    a.name = std::move(name);
    a.width = w;
    a.height = h;
    a.draw = std::move(draw);
    return a;
}

// The borders come in the order left, bottom, right, top, unlike the left, top, right, bottom of
// the box coordinates. Left plus right must stay below the width and bottom plus top below the
// height, so that a stretchable middle remains.
SpriteArt Sliced(std::string name, int w, int h, int l, int b, int r, int t,
                 std::function<void(Painter&)> draw) {
    SpriteArt a = Art(std::move(name), w, h, std::move(draw));
    a.border[0] = l, a.border[1] = b, a.border[2] = r, a.border[3] = t;
    return a;
}

SpriteArt Button(std::string name, Tone t) {
    // The corners have radius 44 from an edge at 8, so they end at 52, inside the 56 pixel side
    // border. At the bottom they begin at 150 - 44 = 106, below the border line at 160 - 60 = 100.
    return Sliced(std::move(name), 160, 160, 56, 60, 56, 56,
                  [t](Painter& p) { RaisedBox(p, 8, 6, 152, 150, 44, t); });
}

// Draws the disc first and then the icon on top. The glyphs passed in are mostly centred at y 74,
// a little above the disc's centre at 78.
SpriteArt RoundButton(std::string name, Tone t, std::function<void(Painter&)> icon) {
    return Art(std::move(name), 160, 160, [t, icon](Painter& p) {
        RaisedCircle(p, 80, 78, 70, t);
        icon(p);
    });
}

// Takes a plain function of centre x, centre y and size, so a single glyph can be passed by name.
// Icons joined from several shapes need Art with their own lambda, and repeat 48, 46, 72 to match
// these.
SpriteArt Icon(std::string name, Sdf (*shape)(float, float, float)) {
    return Art(std::move(name), 96, 96, [shape](Painter& p) { Glyph(p, shape(48, 46, 72)); });
}

void Star(Painter& p, float cx, float cy, float r, Rgba top, Rgba bottom, Rgba edge) {
    // The sharp star is made 6 smaller and then grown by 6, which rounds the points while keeping
    // the reach at r. For r = 60 the points go out to 54 and then to 60.
    const auto star = sdf::Grow(sdf::Star(cx, cy, r - 6, (r - 6) * 0.5f, 5), 6);
    p.Shadow(star, 0, 4, 4, Hex("#00000050"));
    p.Fill(star, edge);
    // The face reaches r - 7 and sits 2 higher, so the edge colour shows as a rim that is thicker
    // at the bottom.
    const auto face = sdf::Grow(sdf::Star(cx, cy - 2, r - 12, (r - 12) * 0.5f, 5), 5);
    p.Fill(face, Paint::Vertical(top, bottom, cy - r, cy + r));
    // The highlight is a circle up and to the left of the centre, clipped to the face so that it
    // cannot spill onto the rim.
    p.Fill(sdf::Intersect(face, sdf::Circle(cx - r * 0.2f, cy - r * 0.5f, r * 0.45f)),
           WithAlpha(kWhite, 0.3f));
}

// Shared by the node sprites so that they have the same disc and can replace one another without a
// jump.
void Node(Painter& p, Tone t) {
    RaisedCircle(p, 48, 46, 40, t);
}

// The finger, palm, thumb and knuckles are joined before painting, so one outline runs round the
// whole hand with no lines where they meet.
void Hand(Painter& p) {
    const auto finger = sdf::Capsule(78, 34, 78, 104, 38);
    const auto palm = sdf::Box(44, 92, 130, 168, 32);
    const auto thumb = sdf::Capsule(54, 128, 30, 100, 30);
    const auto knuckles =
        sdf::Union(sdf::Circle(102, 100, 17),
                   sdf::Union(sdf::Circle(120, 110, 15), sdf::Circle(128, 126, 13)));
    const auto hand = sdf::Union(sdf::Union(finger, palm), sdf::Union(thumb, knuckles));
    p.Shadow(hand, 4, 8, 8, Hex("#00000060"));
    p.Fill(sdf::Grow(hand, 5), kInk);
    p.Fill(hand, Paint::Vertical(Hex("#FFFFFF"), Hex("#FFE7D6"), 30, 170));
    // The cuff overlaps the last 8 pixels of the palm, 160 to 168, and is painted later to hide
    // its lower edge. It is not part of the union and so needs its own ink line.
    p.Fill(sdf::Box(52, 160, 124, 188, 8),
           Paint::Vertical(Hex("#5CCBFF"), Hex("#2E84EE"), 160, 188));
    p.Stroke(sdf::Box(52, 160, 124, 188, 8), 4, kInk);
}

void Multiplier(Painter& p) {
    // Five zones over 600 pixels: x2 | x3 | x5 | x3 | x2, each 120 wide.
    const char* colors[5] = {"#FF6B6B", "#FFB347", "#6EE06E", "#FFB347", "#FF6B6B"};
    const auto bar = sdf::Box(20, 20, 620, 76, 28);
    p.Shadow(bar, 0, 5, 5, Hex("#00000050"));
    p.Fill(sdf::Grow(bar, 5), kInk);
    for (int i = 0; i < 5; ++i) {
        const float x0 = 20 + 120.0f * i, x1 = x0 + 120;
        // The zone rectangles are taller than the bar and are cut by it, which gives the first and
        // last zones their rounded ends.
        p.Fill(sdf::Intersect(bar, sdf::Box(x0, 0, x1, 96)),
               Paint::Vertical(Mix(Hex(colors[i]), kWhite, 0.25f), Hex(colors[i]), 20, 76));
        // Dividers stand at x 140, 260, 380 and 500; zone 0 has none because its left side is the
        // end of the bar. Each is painted after the zone on its right, as that fill would
        // otherwise cover half of its 4 pixels.
        if (i > 0)
            p.Fill(sdf::Intersect(bar, sdf::Box(x0 - 2, 0, x0 + 2, 96)), WithAlpha(kInk, 0.6f));
    }
    p.Fill(sdf::Intersect(bar, sdf::Box(20, 24, 620, 40)), WithAlpha(kWhite, 0.25f));
}

}  // namespace

std::vector<SpriteArt> UiSprites() {
    std::vector<SpriteArt> out;
    out.push_back(Button("btn_green", tone::Green()));
    out.push_back(Button("btn_blue", tone::Blue()));
    out.push_back(Button("btn_yellow", tone::Yellow()));
    out.push_back(Button("btn_red", tone::Red()));
    out.push_back(Button("btn_gray", tone::Gray()));
    out.push_back(Button("btn_purple", tone::Purple()));

    // The box stops at y 176 of 192 to leave room for the shadow. Its lower corners begin at 176 -
    // 40 = 136, so the 68 pixel bottom border, starting at 124, contains them.
    out.push_back(Sliced("panel", 192, 192, 64, 68, 64, 60, [](Painter& p) {
        const auto box = sdf::Box(14, 10, 178, 176, 40);
        p.Shadow(box, 0, 8, 12, Hex("#00000048"));
        p.Fill(box, Paint::Vertical(Hex("#FFFFFF"), Hex("#E9EEF6"), 10, 176));
        p.Stroke(sdf::Grow(box, -3), 3, Hex("#D3DAE6"));
    }));
    out.push_back(Sliced("panel_dark", 128, 128, 40, 40, 40, 40, [](Painter& p) {
        p.Fill(sdf::Box(4, 4, 124, 124, 32), Hex("#1E1833C8"));
    }));
    out.push_back(Sliced("panel_inner", 128, 128, 36, 36, 36, 36, [](Painter& p) {
        const auto box = sdf::Box(4, 4, 124, 124, 28);
        p.Fill(box, Paint::Vertical(Hex("#DCE3EF"), Hex("#E9EEF6"), 4, 124));
        p.Stroke(sdf::Grow(box, -2), 2, Hex("#C4CDDB"));
    }));
    out.push_back(Sliced("round_rect", 64, 64, 20, 20, 20, 20,
                         [](Painter& p) { p.Fill(sdf::Box(1, 1, 63, 63, 16), kWhite); }));
    out.push_back(
        Art("circle", 128, 128, [](Painter& p) { p.Fill(sdf::Circle(64, 64, 62), kWhite); }));
    // The box extends 4 pixels past the image on each side, so the soft edge falls outside and all
    // 64 pixels are fully white. This is the one sprite the rim check in the tests exempts.
    out.push_back(Art("white", 8, 8, [](Painter& p) { p.Fill(sdf::Box(-4, -4, 12, 12), kWhite); }));

    out.push_back(Sliced("bar_frame", 96, 48, 24, 22, 24, 22, [](Painter& p) {
        p.Fill(sdf::Box(2, 2, 94, 46, 22), kInk);
        // Inset by 4 with a radius 4 smaller, 18 instead of 22, which keeps the dark rim equally
        // thick round the corners.
        p.Fill(sdf::Box(6, 6, 90, 42, 18), Hex("#453C63"));
    }));
    // Builds the drawing function for a given tone. The inner lambda copies the tone, since the
    // parameter is gone by the time the sprite is drawn.
    auto fill = [](Tone t) {
        return [t](Painter& p) {
            // The radius is half of the 36 pixel height, so the ends are full half circles. They
            // end at x 20 and 76, exactly where the side borders lie.
            const auto box = sdf::Box(2, 2, 94, 38, 18);
            p.Fill(box, Paint::Vertical(t.top, t.bottom, 2, 38));
            p.Fill(sdf::Box(10, 6, 86, 16, 6), WithAlpha(kWhite, 0.35f));
        };
    };
    out.push_back(Sliced("bar_fill", 96, 40, 20, 18, 20, 18, fill(tone::Green())));
    out.push_back(Sliced("bar_fill_gold", 96, 40, 20, 18, 20, 18, fill(tone::Gold())));
    out.push_back(Sliced("level_badge", 160, 96, 48, 40, 48, 40,
                         [](Painter& p) { RaisedBox(p, 6, 6, 154, 88, 38, tone::Purple()); }));
    // The side borders of 120 hold the tails and their notches completely, so widening the ribbon
    // stretches only the plain part of the band.
    out.push_back(Sliced("ribbon", 384, 128, 120, 40, 120, 40, [](Painter& p) {
        const Tone t = tone::Red();
        const auto tailL = sdf::Polygon({{8, 40}, {70, 40}, {70, 104}, {8, 104}, {30, 72}});
        const auto tailR = sdf::Polygon({{314, 40}, {376, 40}, {354, 72}, {376, 104}, {314, 104}});
        p.Shadow(sdf::Union(tailL, tailR), 0, 5, 5, Hex("#00000050"));
        p.Fill(sdf::Grow(sdf::Union(tailL, tailR), 4), kInk);
        p.Fill(sdf::Union(tailL, tailR), t.edge);
        // The band starts at x 48 while the left tail runs to 70, and the right side mirrors this.
        // Painting the band later hides the inner ends of the tails and makes them seem to pass
        // behind it.
        const auto band = sdf::Box(48, 20, 336, 96, 14);
        p.Shadow(band, 0, 6, 6, Hex("#00000050"));
        p.Fill(sdf::Grow(band, 4), kInk);
        p.Fill(band, Paint::Vertical(t.top, t.bottom, 20, 96));
        p.Fill(sdf::Box(60, 26, 324, 46, 8), WithAlpha(kWhite, 0.22f));
    }));

    out.push_back(Art("coin", 128, 128, [](Painter& p) { Coin(p, 64, 60, 56); }));
    // A coin despite its name, with the numbers of the sprite above scaled by 0.75: 64, 60, 56
    // become 48, 45, 42.
    out.push_back(Art("ui_Purple", 96, 96, [](Painter& p) { Coin(p, 48, 45, 42); }));
    out.push_back(Art("heart", 128, 128, [](Painter& p) {
        const auto h = glyph::Heart(64, 64, 104);
        p.Shadow(h, 0, 4, 4, Hex("#00000050"));
        p.Fill(sdf::Grow(h, 4), Hex("#981C33"));
        p.Fill(h, Paint::Vertical(Hex("#FF7A8A"), Hex("#E5364F"), 14, 112));
        p.Fill(sdf::Circle(42, 42, 10), WithAlpha(kWhite, 0.6f));
    }));
    out.push_back(Art("star", 128, 128, [](Painter& p) {
        Star(p, 64, 66, 60, Hex("#FFE783"), Hex("#F4A114"), Hex("#B8640A"));
    }));
    // Same position and size as the full star, so swapping the two changes only the colours.
    out.push_back(Art("star_empty", 128, 128, [](Painter& p) {
        Star(p, 64, 66, 60, Hex("#C9CED8"), Hex("#8E97A6"), Hex("#5C6270"));
    }));

    out.push_back(Icon("icon_play", glyph::Play));
    out.push_back(Icon("icon_settings", glyph::Gear));
    out.push_back(Icon("icon_close", glyph::Close));
    out.push_back(Icon("icon_check", glyph::Check));
    out.push_back(Icon("icon_lock", glyph::Lock));
    out.push_back(Icon("icon_video", glyph::Camera));
    out.push_back(Icon("icon_speed", glyph::Lightning));
    out.push_back(Icon("icon_clock", glyph::Clock));
    out.push_back(Icon("icon_up", glyph::ArrowUp));
    // A nail driven in at a slant: the power upgrade.
    out.push_back(Art("icon_power", 96, 96, [](Painter& p) {
        const Sdf nail =
            sdf::Union(sdf::Capsule(30, 66, 70, 26, 12), sdf::Capsule(20, 56, 40, 76, 16));
        Glyph(p, sdf::Union(nail, glyph::ArrowUp(70, 70, 30)));
    }));
    out.push_back(Icon("icon_shop", glyph::Bag));
    out.push_back(Art("icon_sound_on", 96, 96, [](Painter& p) {
        // The shapes are joined first so that Glyph treats them as one. The speaker has the same
        // place and size in the on and off versions, so toggling does not move it.
        Glyph(p, sdf::Union(glyph::Speaker(48, 46, 72), glyph::SoundWaves(48, 46, 72)));
    }));
    out.push_back(Art("icon_sound_off", 96, 96, [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Speaker(48, 46, 72), glyph::Cross(48, 46, 72)));
    }));
    out.push_back(Art("icon_vibration_on", 96, 96, [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Phone(48, 46, 72), glyph::Vibration(48, 46, 72)));
    }));
    out.push_back(Art("icon_vibration_off", 96, 96, [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Phone(48, 46, 72), glyph::Slash(48, 46, 72)));
    }));

    // In these names 1 is the switched-on state and 0 the gray, crossed-out one.
    out.push_back(RoundButton("ui_Sound_1", tone::Green(), [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Speaker(80, 74, 96), glyph::SoundWaves(80, 74, 96)));
    }));
    out.push_back(RoundButton("ui_Sound_0", tone::Gray(), [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Speaker(80, 74, 96), glyph::Cross(80, 74, 96)));
    }));
    out.push_back(RoundButton("ui_Haptic_1", tone::Blue(), [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Phone(80, 74, 96), glyph::Vibration(80, 74, 96)));
    }));
    out.push_back(RoundButton("ui_Haptic_0", tone::Gray(), [](Painter& p) {
        Glyph(p, sdf::Union(glyph::Phone(80, 74, 96), glyph::Slash(80, 74, 96)));
    }));
    out.push_back(RoundButton("btn_settings", tone::Blue(),
                              [](Painter& p) { Glyph(p, glyph::Gear(80, 74, 92)); }));
    out.push_back(RoundButton("btn_close", tone::Red(),
                              [](Painter& p) { Glyph(p, glyph::Close(80, 74, 84)); }));
    out.push_back(RoundButton("btn_refresh", tone::Green(),
                              [](Painter& p) { Glyph(p, glyph::Refresh(80, 74, 92)); }));
    out.push_back(RoundButton("btn_privacy", tone::Purple(),
                              [](Painter& p) { Glyph(p, glyph::Shield(80, 74, 92)); }));
    out.push_back(RoundButton("btn_shop", tone::Yellow(),
                              [](Painter& p) { Glyph(p, glyph::Bag(80, 74, 92)); }));
    // The gatling video button: first grant (gatling), out of rounds (video), rounds left.
    out.push_back(RoundButton("ui_gatling", tone::Yellow(),
                              [](Painter& p) { DrawGun(p, Gun::Gatling, 26, 40, 134, 108); }));
    out.push_back(RoundButton("ui_playbutton", tone::Green(),
                              [](Painter& p) { Glyph(p, glyph::Camera(80, 74, 92)); }));
    out.push_back(RoundButton("ui_playbutton2", tone::Blue(), [](Painter& p) {
        // The gun sits 4 pixels higher than in ui_gatling to make room for the video badge, which
        // is painted last because it overlaps the lower right of the button.
        DrawGun(p, Gun::Gatling, 26, 36, 134, 104);
        RaisedCircle(p, 124, 118, 26, tone::Green());
        Glyph(p, glyph::Camera(124, 116, 34));
    }));

    out.push_back(Art("arrow_down", 96, 96, [](Painter& p) {
        // Growing by 6 rounds the corners and moves the extent from 18..74 to 12..80, which is the
        // range the gradient below uses. The warning triangle works the same way, with 12.
        const auto tri = sdf::Grow(sdf::Polygon({{20, 18}, {76, 18}, {48, 74}}), 6);
        p.Shadow(tri, 0, 4, 4, Hex("#00000060"));
        p.Fill(sdf::Grow(tri, 5), kInk);
        p.Fill(tri, Paint::Vertical(Hex("#FFF1A0"), Hex("#FFB020"), 12, 80));
    }));
    out.push_back(Art("finger", 160, 192, Hand));
    out.push_back(Art("warning", 192, 168, [](Painter& p) {
        const auto tri = sdf::Grow(sdf::Polygon({{96, 26}, {170, 146}, {22, 146}}), 12);
        p.Shadow(tri, 0, 6, 6, Hex("#00000060"));
        p.Fill(sdf::Grow(tri, 6), kInk);
        p.Fill(tri, Paint::Vertical(Hex("#FF7A7A"), Hex("#D92A45"), 14, 158));
        p.Fill(sdf::Capsule(96, 66, 96, 112, 22), kWhite);
        p.Fill(sdf::Circle(96, 136, 12), kWhite);
    }));
    out.push_back(Art("gift", 128, 128, [](Painter& p) {
        const auto box = sdf::Box(18, 50, 110, 116, 10);
        const auto lid = sdf::Box(12, 36, 116, 58, 8);
        // The lid overlaps the box by 8 pixels. The union gives both one outline, and painting the
        // lid after the box hides the overlap.
        const auto all = sdf::Union(box, lid);
        p.Shadow(all, 0, 5, 5, Hex("#00000050"));
        p.Fill(sdf::Grow(all, 4), kInk);
        p.Fill(box, Paint::Vertical(Hex("#C08BFF"), Hex("#7A41E4"), 50, 116));
        p.Fill(lid, Paint::Vertical(Hex("#D6B0FF"), Hex("#9A66F0"), 36, 58));
        p.Fill(sdf::Box(56, 36, 72, 116), Hex("#FFD34D"));
        p.Fill(sdf::Union(sdf::Arc(50, 30, 12, 7, -200, 40), sdf::Arc(78, 30, 12, 7, 140, 380)),
               Hex("#FFD34D"));
    }));
    out.push_back(Art("glow", 256, 256, [](Painter& p) {
        // The radii shrink from 124 to 14, so the centre lies under all twelve faint discs and the
        // outermost ring under one. The layers add up to a soft falloff, about 0.63 opaque in the
        // middle with ordinary over blending.
        for (int i = 0; i < 12; ++i)
            p.Fill(sdf::Circle(128, 128, 124 - i * 10.0f), WithAlpha(Hex("#FFF6C8"), 0.08f));
    }));
    out.push_back(Art("rays", 256, 256, [](Painter& p) {
        Sdf rays = sdf::Polygon({{128, 128}, {120, 0}, {136, 0}});
        // Starts at 1 because the unrotated ray above is the first of the twelve. They are joined
        // before the translucent fill, so the overlaps near the centre are not blended twice.
        for (int i = 1; i < 12; ++i)
            rays = sdf::Union(rays, sdf::Rotate(sdf::Polygon({{128, 128}, {118, 0}, {138, 0}}), 128,
                                                128, i * 30.0f));
        p.Fill(sdf::Intersect(rays, sdf::Circle(128, 128, 126)), WithAlpha(Hex("#FFF6C8"), 0.55f));
    }));
    out.push_back(Art("toggle_box", 96, 96, [](Painter& p) {
        const auto box = sdf::Box(10, 10, 86, 86, 18);
        p.Shadow(box, 0, 4, 4, Hex("#00000040"));
        p.Fill(sdf::Grow(box, 3), kInk);
        p.Fill(box, Paint::Vertical(Hex("#FFFFFF"), Hex("#E3E9F3"), 10, 86));
    }));
    out.push_back(Art("toggle_check", 96, 96, [](Painter& p) {
        const auto c = glyph::Check(48, 46, 76);
        p.Fill(sdf::Grow(c, 4), kInk);
        p.Fill(c, Paint::Vertical(Hex("#8BEA55"), Hex("#3DB22C"), 12, 84));
    }));
    out.push_back(Art("node_done", 96, 96, [](Painter& p) {
        Node(p, tone::Green());
        Glyph(p, glyph::Check(48, 44, 50));
    }));
    out.push_back(Art("node_current", 96, 96, [](Painter& p) {
        // Painted before the disc, whose radius is 40, so only a pale ring of 4 pixels remains
        // visible.
        p.Fill(sdf::Circle(48, 46, 44), WithAlpha(Hex("#FFF3B0"), 0.5f));
        Node(p, tone::Yellow());
    }));
    out.push_back(Art("node_todo", 96, 96, [](Painter& p) { Node(p, tone::Gray()); }));
    out.push_back(Art("node_boss", 96, 96, [](Painter& p) {
        Node(p, tone::Red());
        const auto skull = sdf::Union(sdf::Circle(48, 40, 20), sdf::Box(36, 44, 60, 62, 6));
        // The eyes and the slot between the teeth are cut out of the shape. The slot reaches y 62,
        // the bottom of the jaw, and so splits its lower edge.
        const auto holes = sdf::Union(sdf::Circle(40, 40, 6),
                                      sdf::Union(sdf::Circle(56, 40, 6), sdf::Box(46, 50, 50, 62)));
        Glyph(p, sdf::Subtract(skull, holes));
    }));
    out.push_back(Art("multiplier_bar", 640, 96, Multiplier));
    return out;
}

}  // namespace atlas
