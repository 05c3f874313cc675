#pragma once
// The game's interface art, drawn by code: each sprite has a name, a size, optional nine-slice
// borders and a function that paints it. Shared building blocks (button faces, panels, coins,
// icon glyphs, weapon side views) live here so both atlases use one style.
#include <functional>
#include <string>
#include <vector>

#include "tools/atlas/painter.h"

namespace atlas {

struct SpriteArt {
    std::string name;
    int width = 0, height = 0;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in pixels
    std::function<void(Painter&)> draw;
};

std::vector<SpriteArt> UiSprites();    // atlas "GUI/ui"
std::vector<SpriteArt> ShopSprites();  // atlas "GUI/shop"

// Colours of a raised control: face gradient and the darker lip under it.
struct Tone {
    Rgba top, bottom, edge;
};
namespace tone {
Tone Green();
Tone Blue();
Tone Yellow();
Tone Red();
Tone Gray();
Tone Purple();
Tone Gold();
}  // namespace tone

extern const Rgba kInk;  // dark outline colour of the interface
extern const Rgba kWhite;

// A rounded raised face inside (x0, y0)-(x1, y1): shadow, lip, gradient face, highlight.
void RaisedBox(Painter& p, float x0, float y0, float x1, float y1, float radius, const Tone& t);
void RaisedCircle(Painter& p, float cx, float cy, float r, const Tone& t);
// A glyph shape in white with a soft dark shadow, readable on any face.
void Glyph(Painter& p, const Sdf& shape, Rgba color = kWhite);
void Coin(Painter& p, float cx, float cy, float r);

// Glyph shapes centred on (cx, cy), about `s` pixels across.
namespace glyph {
Sdf Play(float cx, float cy, float s);
Sdf Gear(float cx, float cy, float s);
Sdf Close(float cx, float cy, float s);
Sdf Check(float cx, float cy, float s);
Sdf Speaker(float cx, float cy, float s);
Sdf SoundWaves(float cx, float cy, float s);
Sdf Cross(float cx, float cy, float s);
Sdf Phone(float cx, float cy, float s);
Sdf Vibration(float cx, float cy, float s);
Sdf Slash(float cx, float cy, float s);
Sdf Heart(float cx, float cy, float s);
Sdf Lock(float cx, float cy, float s);
Sdf Camera(float cx, float cy, float s);
Sdf Lightning(float cx, float cy, float s);
Sdf Clock(float cx, float cy, float s);
Sdf ArrowUp(float cx, float cy, float s);
Sdf Bag(float cx, float cy, float s);
Sdf Refresh(float cx, float cy, float s);
Sdf Shield(float cx, float cy, float s);
}  // namespace glyph

// Weapon side views, muzzle to the right, fitted into (x0, y0)-(x1, y1).
enum class Gun {
    OldStapler,
    Bow,
    StapleGun,
    Crossbow,
    Harpoon,
    GoldenCrossbow,
    Laser,
    Spear,
    Gatling
};
void DrawGun(Painter& p, Gun gun, float x0, float y0, float x1, float y1);

}  // namespace atlas
