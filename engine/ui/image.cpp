/*
 * Turns a sprite named by atlas and sprite strings into textured quads or triangles, or into a
 * plain coloured rect when no sprite is named. The string fields decide what is shown; Resolve
 * caches the lookup behind them and repeats it once they differ from the names it last used.
 * Populate resolves first, then works out colour, texture and rect, and hands these to one drawing
 * method chosen by type. A filled image may pass a shortened rect on to the sliced drawing, or go
 * to the radial fan.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

// Fields and cached names are written together, so the next Resolve sees no difference and keeps
// this pointer instead of loading the atlas.
void Image::SetSprite(const SpritePtr& s) {
    resolved_ = s;
    resolvedOnce_ = true;
    atlas = resolvedAtlas_ = s ? s->atlasPath : std::string();
    sprite = resolvedName_ = s ? s->name : std::string();
}

void Image::SetNativeSize() {
    const SpritePtr s = currentSprite();
    if (!s) return;
    // This gives the sprite's exact size only while both anchors coincide; anchors set apart add
    // their span of the parent to sizeDelta.
    EnsureRectTransform(sceneObject()).sizeDelta = {s->width, s->height};
}

void Image::SetSprite(const std::string& atlasPath, const std::string& spriteName) {
    atlas = atlasPath;
    sprite = spriteName;
}

// Misses are cached like hits: the names are stored before the lookup, so a bad name is logged
// once and not on every Populate, until a field changes.
void Image::Resolve() {
    if (resolvedOnce_ && atlas == resolvedAtlas_ && sprite == resolvedName_) return;
    resolvedOnce_ = true;
    resolvedAtlas_ = atlas;
    resolvedName_ = sprite;
    if (!sprite.empty() && atlas.empty()) {
        Log("image on \"" + sceneObject().name() + "\": sprite \"" + sprite +
            "\" names no atlas; nothing drawn");
        resolved_ = nullptr;
        return;
    }
    resolved_ = sprite.empty() ? nullptr : SpriteAtlas::Load(atlas)->Find(sprite);
}

SpritePtr Image::currentSprite() {
    Resolve();
    return resolved_;
}

void Image::Populate(UiMesh& mesh, const Rect& rect) {
    Resolve();
    if (!sprite.empty() && !resolved_) return;  // named but missing: reported, nothing drawn
    const Color c = DrawColor();
    const ImagePtr tex = resolved_ ? DrawTexture(resolved_->texture) : nullptr;
    Rect r = rect;
    // A 200x100 sprite (want 2) in a 300x100 rect has 3 > 2, so the width drops to 200; in a
    // 100x100 rect the height drops to 50. The centre is taken before resizing so the result stays
    // centred.
    if (preserveAspect && resolved_ && type != ImageType::Sliced && r.height > 0 &&
        resolved_->height > 0) {
        const float want = resolved_->width / resolved_->height;
        const Vec2 mid = r.center();
        if (r.width / r.height > want)
            r.width = r.height * want;
        else
            r.height = r.width / want;
        r.x = mid.x - r.width * 0.5f;
        r.y = mid.y - r.height * 0.5f;
    }
    switch (type) {
        case ImageType::Simple:
            DrawSimple(mesh, r, c, tex);
            break;
        case ImageType::Sliced:
            DrawSliced(mesh, r, c, tex);
            break;
        case ImageType::Filled:
            DrawFilled(mesh, r, c, tex);
            break;
    }
}

void Image::DrawSimple(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex) {
    const Vec2 uv0 = resolved_ ? resolved_->uvMin : Vec2(0, 0);
    const Vec2 uv1 = resolved_ ? resolved_->uvMax : Vec2(1, 1);
    mesh.AddRect(r, uv0, uv1, c, tex);
}

void Image::DrawSliced(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex) {
    // Without borders there is nothing to slice, so one quad is drawn and fillCenter has no
    // effect.
    if (!resolved_ || (resolved_->border == Vec4{})) {
        DrawSimple(mesh, r, c, tex);
        return;
    }
    const Sprite& s = *resolved_;
    const float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    // Borders are stored as left, bottom, right, top. With a multiplier of 2 a border of 16 pixels
    // is drawn 8 units wide.
    float l = s.border.x / ppu, b = s.border.y / ppu, rt = s.border.z / ppu, t = s.border.w / ppu;
    // A rect smaller than its borders shrinks the borders, keeping their proportions.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 10 and 30 in a width of 20 give k = 0.5, so they become 5 and 15 and the
        // middle column is left empty.
        const float k = r.width / (l + rt);
        l *= k, rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k, t *= k;
    }
    const float tw = static_cast<float>(s.texture->width);
    const float th = static_cast<float>(s.texture->height);
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    // Texture cuts use the unscaled borders, so shrunken corners still show their whole artwork,
    // only smaller.
    const float us[4] = {s.uvMin.x, s.uvMin.x + s.border.x / tw, s.uvMax.x - s.border.z / tw,
                         s.uvMax.x};
    // Indexed like ys: from the bottom of the sprite (large v) to its top.
    const float vs[4] = {s.uvMax.y, s.uvMax.y - s.border.y / th, s.uvMin.y + s.border.w / th,
                         s.uvMin.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            const Rect cell = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            // Zero borders or a fully squeezed middle leave cells without area; they add no quad.
            if (cell.width <= 0 || cell.height <= 0) continue;
            mesh.AddRect(cell, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, c, tex);
        }
    }
}

void Image::DrawFilled(UiMesh& mesh, const Rect& r, Color c, const ImagePtr& tex) {
    // fillAmount is a public field that can be set past SetFillAmount, so it is clamped again
    // here.
    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    Vec2 uv0 = resolved_ ? resolved_->uvMin : Vec2(0, 0);
    Vec2 uv1 = resolved_ ? resolved_->uvMax : Vec2(1, 1);
    const bool sliced = resolved_ && !(resolved_->border == Vec4{});
    if (amount >= 1) {
        // A full radial image stays unsliced, matching the fan, which also stretches the whole
        // sprite.
        if (sliced && fillMethod != FillMethod::Radial360)
            DrawSliced(mesh, r, c, tex);
        else
            mesh.AddRect(r, uv0, uv1, c, tex);
        return;
    }
    Rect part = r;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            part.width = r.width * amount;
            if (fillOrigin == 1) part.x = r.xMax() - part.width;
            if (sliced) {  // a bar keeps its rounded ends however short it gets
                DrawSliced(mesh, part, c, tex);
                break;
            }
            if (fillOrigin == 1) {
                // The texture is cropped with the rect, not squeezed: u from 0.2 to 0.6 at amount
                // 0.25 starts at 0.5 here, or ends at 0.3 when filling from the left.
                uv0.x = uv1.x - (uv1.x - uv0.x) * amount;
            } else {
                uv1.x = uv0.x + (uv1.x - uv0.x) * amount;
            }
            mesh.AddRect(part, uv0, uv1, c, tex);
            break;
        case FillMethod::Vertical:
            part.height = r.height * amount;
            if (fillOrigin == 1) part.y = r.yMax() - part.height;
            if (sliced) {
                DrawSliced(mesh, part, c, tex);
                break;
            }
            if (fillOrigin == 1) {  // from the top: v grows downwards from the sprite's top
                uv1.y = uv0.y + (uv1.y - uv0.y) * amount;
            } else {
                // Filling from the bottom keeps the large v of the lower edge: v from 0 to 1 at
                // amount 0.25 draws 0.75 to 1.
                uv0.y = uv1.y - (uv1.y - uv0.y) * amount;
            }
            mesh.AddRect(part, uv0, uv1, c, tex);
            break;
        case FillMethod::Radial360:
            DrawRadial(mesh, r, uv0, uv1, amount, c, tex);
            break;
    }
}

// A fan from the centre: the sweep runs in the rect's unit square, so a wide rect fills at
// the same pace along each side as a square one, and is cut at the rect's corners.
void Image::DrawRadial(UiMesh& mesh, const Rect& r, Vec2 uv0, Vec2 uv1, float amount, Color c,
                       const ImagePtr& tex) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    std::vector<float> steps = {0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees swept before reaching this corner. From the top going clockwise, the corner at
        // 45 gives (45 - 90) * -1 + 720 = 765, which wraps to 45. The difference can be as low as
        // -405 and fmod keeps the sign, so 720 is needed to stay positive.
        const float t = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        // Each corner passed gets its own step; otherwise a triangle's straight outer edge would
        // cut that corner off.
        if (t > 0 && t < sweep) steps.push_back(t);
    }
    steps.push_back(sweep);
    // Corners were added by angle, not in sweep order, and the fan needs them ascending.
    std::sort(steps.begin(), steps.end());

    const Vec2 mid = r.center();
    auto toLocal = [&](float degrees) {
        const float a = (start + dir * degrees) * kDeg2Rad;
        const float cx = std::cos(a), cy = std::sin(a);
        // Stretches the direction until it meets the unit square's edge: at 45 degrees both parts
        // are about 0.707, so k is about 1.414 and the point is the corner (1, 1). The larger part
        // is never near zero.
        const float k = 1.0f / std::max(std::fabs(cx), std::fabs(cy));
        return Vec2(mid.x + cx * k * r.width * 0.5f, mid.y + cy * k * r.height * 0.5f);
    };
    auto uvAt = [&](Vec2 p) {
        const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
        const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
        // v is flipped because local y grows upwards while v grows downwards.
        return Vec2(uv0.x + (uv1.x - uv0.x) * fx, uv1.y - (uv1.y - uv0.y) * fy);
    };
    Vec2 prev = toLocal(steps[0]);
    for (size_t i = 1; i < steps.size(); ++i) {
        const Vec2 next = toLocal(steps[i]);
        const Vec2 corners[3] = {mid, prev, next};
        const Vec2 uvs[3] = {uvAt(mid), uvAt(prev), uvAt(next)};
        mesh.Triangle(corners, uvs, c, tex);
        prev = next;
    }
}

}  // namespace engine::ui
