/*
 * Samples a clip at evenly spaced times and draws each sample twice, once per view. PreviewClip
 * loads the clip, builds a body for it to drive and wraps it in a one-state controller, so the
 * engine's own parser and Animator produce the pose. DrawFigure then projects the body's RigParts
 * to flat shapes, sorts them by depth and paints them onto one shared canvas, which is written out
 * once after the last sample.
 */
#include "tools/clips/preview.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/animator_library.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/humanoid_rig_part.h"
#include "tools/clips/png_writer.h"

namespace clips {

using namespace engine;

namespace {

constexpr int kCell = 220;
constexpr float kScale = 85;  // pixels per unit
// Pixels from the top of a cell down to y = 0. At 85 pixels per unit this leaves room for about
// 2.35 units above the ground and 20 pixels below it.
constexpr float kGround = 200;

// A part in none of the four known slots keeps the grey default.
Rgb ColorOf(const RigPart& part, const std::string& bone) {
    Rgb c{150, 150, 160};
    if (part.materialSlot == rig_slot::kSkin) c = {235, 190, 150};
    if (part.materialSlot == rig_slot::kBody) c = {80, 140, 90};
    if (part.materialSlot == rig_slot::kPants) c = {70, 90, 150};
    if (part.materialSlot == rig_slot::kShoes) c = {60, 50, 45};
    // Left limbs darker, so crossing legs and arms read.
    if (bone.find(" L ") != std::string::npos) {
        c = {static_cast<uint8_t>(c.r * 0.6f), static_cast<uint8_t>(c.g * 0.6f),
             static_cast<uint8_t>(c.b * 0.6f)};
    }
    return c;
}

// The draw closures copy their points and colour, but the projection helpers inside them still
// refer to DrawFigure's parameters, so they must run before it returns.
struct Shape {
    float depth;
    std::function<void(Canvas&)> draw;
};

// horizontal(p) and depth(p) pick the view's axes; larger depth is nearer the viewer.
void DrawFigure(Canvas& canvas, Transform& root, int cellX, int cellY,
                const std::function<float(const Vec3&)>& horizontal,
                const std::function<float(const Vec3&)>& depth) {
    auto sx = [&](const Vec3& p) {
        return static_cast<float>(cellX) + 0.5f * kCell + horizontal(p) * kScale;
    };
    // Image rows grow downwards, so height is subtracted: a point at y = 1 lands 200 - 85 = 115
    // pixels below the cell's top.
    auto sy = [&](const Vec3& p) { return static_cast<float>(cellY) + kGround - p.y * kScale; };
    canvas.HLine(cellY + static_cast<int>(kGround), cellX + 4, cellX + kCell - 4, {120, 120, 120});
    canvas.Disc(static_cast<float>(cellX) + 0.5f * kCell, static_cast<float>(cellY) + kGround, 2,
                {200, 60, 60});
    std::vector<Shape> shapes;
    for (RigPart* part : root.sceneObject().GetComponentsInChildren<RigPart>()) {
        Transform& t = part->transform();
        const Rgb color = ColorOf(*part, t.sceneObject().name());
        auto world = [&](const Vec3& local) {
            return t.TransformPoint(part->offset + part->rotation * local);
        };
        const Vec3 half = part->size * 0.5f;
        const Vec3 centre = world({});
        switch (part->shape) {
            case RigShape::Sphere:
                shapes.push_back({depth(centre), [=](Canvas& c) {
                                      c.Disc(sx(centre), sy(centre), half.x * kScale, color);
                                  }});
                break;
            case RigShape::Capsule: {
                // Half the height less the cap radius gives the distance from the centre to each
                // cap's centre, as Capsule expects the ends of the stroke's axis.
                const float r = half.x, along = std::max(half.y - r, 0.0f);
                const Vec3 a = world({0, along, 0}), b = world({0, -along, 0});
                shapes.push_back({depth(centre), [=](Canvas& c) {
                                      c.Capsule(sx(a), sy(a), sx(b), sy(b), r * kScale, color);
                                  }});
                break;
            }
            case RigShape::Box: {
                // The corners need no order, since Hull fills the outline around them, which is
                // the box's silhouette in this view.
                std::vector<std::pair<float, float>> corners;
                for (int i = 0; i < 8; ++i) {
                    const Vec3 p = world({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                          i & 4 ? half.z : -half.z});
                    corners.emplace_back(sx(p), sy(p));
                }
                shapes.push_back({depth(centre), [=](Canvas& c) { c.Hull(corners, color); }});
                break;
            }
        }
    }
    // Painting from far to near lets nearer parts cover farther ones. Each part has one depth,
    // that of its centre, and the stable sort keeps equal depths in component order, so the
    // picture is repeatable.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Shape& a, const Shape& b) { return a.depth < b.depth; });
    for (const Shape& s : shapes)
        s.draw(canvas);
}

}  // namespace

bool PreviewClip(const std::string& clipName, const std::string& pngPath, int frames) {
    auto clip = AnimLibrary::LoadClip(clipName);
    if (!clip) return false;
    // A track on the object itself means the clip moves a single object instead of humanoid bones,
    // which decides both the body built here and the controller's root bone.
    const bool weapon = clip->FindTrack(kSelfBone) != nullptr;
    Scene scene;
    SceneObject* root = nullptr;
    if (weapon) {
        root = scene.CreateObject("Gun");
        root->transform().SetLocalPosition({0, 1.1f, 0});
        auto* body = root->AddComponent<RigPart>();
        body->size = {0.12f, 0.16f, 0.5f};
        body->offset = {0, 0, 0.15f};
        body->materialSlot = rig_slot::kBody;
        auto* grip = root->AddComponent<RigPart>();
        grip->size = {0.08f, 0.22f, 0.1f};
        grip->offset = {0, -0.15f, 0};
        grip->materialSlot = rig_slot::kShoes;
    } else {
        root = HumanoidRig::Build(scene);
    }
    AnimClipLoader loader = [](const std::string& name, std::string& error) {
        auto c = AnimLibrary::LoadClip(name);
        if (!c) error = "cannot load";
        return c;
    };
    // A single layer with a single state; its name is the one Play asks for below.
    nlohmann::json controller = {{"layers", {{{"states", {{{"name", "S"}, {"clip", clipName}}}}}}}};
    if (!weapon) controller["rootBone"] = HumanoidBoneName(HumanoidBone::Pelvis);
    std::string error;
    auto c = ParseAnimatorController(controller, clipName, loader, error);
    if (!c) return false;
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(c);
    Canvas canvas(kCell * frames, kCell * 2, {245, 245, 240});
    for (int f = 0; f < frames; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(frames - 1);
        // A looping clip ends where it starts, so its samples stop short of the end: with 8 frames
        // they fall at 0, 1/8 up to 7/8, and no figure is drawn twice. Other clips run from 0 to 1
        // inclusive, showing the final pose.
        animator->Play("S", 0, clip->loop ? t * (1 - 1.0f / static_cast<float>(frames)) : t);
        // Zero elapsed time poses the body at exactly the time given to Play.
        animator->Evaluate(0);
        // From the character's right: forward (+Z) to the right, left side (-X) far away.
        DrawFigure(
            canvas, root->transform(), f * kCell, 0, [](const Vec3& p) { return p.z; },
            [](const Vec3& p) { return p.x; });
        // From the front: the character's right (+X) on the viewer's left.
        DrawFigure(
            canvas, root->transform(), f * kCell, kCell, [](const Vec3& p) { return -p.x; },
            [](const Vec3& p) { return p.z; });
    }
    return canvas.WritePng(pngPath);
}

}  // namespace clips
