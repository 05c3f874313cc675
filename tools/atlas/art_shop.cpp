// Sprites of the atlas "GUI/shop": one picture per weapon ("weapon_" + identifier, as the
// weapon table names them) and the frames of the shop's weapon grid.
#include <cmath>

#include "tools/atlas/art.h"

namespace atlas {
namespace {

// The drawing box leaves a margin inside the 320 x 192 sprite for the outline and shadow, which
// Render paints beyond the design grid. The lambda copies gun because it runs after this function
// has returned.
SpriteArt Weapon(std::string name, Gun gun) {
    SpriteArt a;
    a.name = std::move(name);
    a.width = 320;
    a.height = 192;
    a.draw = [gun](Painter& p) { DrawGun(p, gun, 14, 12, 306, 180); };
    return a;
}

SpriteArt Frame(std::string name, std::function<void(Painter&)> draw) {
    SpriteArt a;
    a.name = std::move(name);
    a.width = 160;
    a.height = 160;
    // The rounded box used by the frames starts at 8 with radius 32, so its left corners end at x
    // 40, inside the 52 pixel border. Stretching therefore affects only straight edges, in a
    // middle of 160 - 104 = 56 pixels.
    a.border[0] = a.border[1] = a.border[2] = a.border[3] = 52;
    a.draw = std::move(draw);
    return a;
}

}  // namespace

std::vector<SpriteArt> ShopSprites() {
    std::vector<SpriteArt> out;
    out.push_back(Weapon("weapon_1", Gun::OldStapler));
    out.push_back(Weapon("weapon_2", Gun::Bow));
    out.push_back(Weapon("weapon_3", Gun::StapleGun));
    out.push_back(Weapon("weapon_4", Gun::Crossbow));
    out.push_back(Weapon("weapon_5", Gun::Harpoon));
    out.push_back(Weapon("weapon_6", Gun::GoldenCrossbow));
    out.push_back(Weapon("weapon_7", Gun::Laser));
    out.push_back(Weapon("weapon_8", Gun::Spear));
    // The number is part of the identifier and does not continue the sequence above.
    out.push_back(Weapon("weapon_1000", Gun::Gatling));

    out.push_back(Frame("item_bg", [](Painter& p) {
        const auto box = sdf::Box(8, 6, 152, 150, 32);
        p.Shadow(box, 0, 6, 6, Hex("#00000040"));
        p.Fill(box, Paint::Vertical(Hex("#FFFFFF"), Hex("#E3E9F3"), 6, 150));
        p.Stroke(sdf::Grow(box, -3), 3, Hex("#C4CDDB"));
    }));
    out.push_back(Frame("item_selected", [](Painter& p) {
        const auto box = sdf::Box(8, 6, 152, 150, 32);
        // Distance to a band instead of a filled box: it is negative where box lies between -8 and
        // 0, so the glow follows the frame and not a solid panel. At box = -4 it gives -4, the
        // middle of the band.
        const auto ring = [box](float x, float y) { return std::fabs(box(x, y) + 4) - 4; };
        p.Shadow(ring, 0, 0, 6, Hex("#FFD34DA0"));
        // The gold line runs along the middle of that same band, and the thinner pale one goes
        // over it as a highlight.
        p.Stroke(sdf::Grow(box, -4), 8, Hex("#FFB020"));
        p.Stroke(sdf::Grow(box, -4), 3, Hex("#FFF1A0"));
    }));
    out.push_back(Frame("item_locked", [](Painter& p) {
        // The same box as item_bg, so this translucent veil matches its outline when laid over it.
        const auto box = sdf::Box(8, 6, 152, 150, 32);
        p.Fill(box, Hex("#1E183399"));
    }));
    SpriteArt lock;
    lock.name = "item_lock_icon";
    lock.width = lock.height = 96;
    lock.draw = [](Painter& p) { Glyph(p, glyph::Lock(48, 46, 76)); };
    out.push_back(lock);
    SpriteArt equipped;
    equipped.name = "badge_equipped";
    equipped.width = equipped.height = 72;
    equipped.draw = [](Painter& p) {
        RaisedCircle(p, 36, 35, 30, tone::Green());
        Glyph(p, glyph::Check(36, 33, 36));
    };
    out.push_back(equipped);
    // The covers of a weapon not owned: a padlock while it is locked, a video badge once it is
    // unlocked and a video can make it the player's.
    SpriteArt shopLock;
    shopLock.name = "shop_lock";
    shopLock.width = shopLock.height = 104;
    shopLock.draw = [](Painter& p) {
        // A radius of 44 around 52, 51 leaves 7 to 9 pixels of room on each side. shop_ad repeats
        // these numbers so that the two covers line up.
        RaisedCircle(p, 52, 51, 44, tone::Gray());
        Glyph(p, glyph::Lock(52, 50, 56));
    };
    out.push_back(shopLock);
    SpriteArt shopAd;
    shopAd.name = "shop_ad";
    shopAd.width = shopAd.height = 104;
    shopAd.draw = [](Painter& p) {
        RaisedCircle(p, 52, 51, 44, tone::Purple());
        Glyph(p, glyph::Camera(52, 50, 56));
    };
    out.push_back(shopAd);
    return out;
}

}  // namespace atlas
