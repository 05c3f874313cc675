// Every kind of drawable in one lit, fogged scene, drawn for real: the primitives, an
// outlined object, particles, a trail and a line. Written out as a picture to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"
#include "gl_window_fixture.h"

using namespace engine;

namespace {

// The mesh name is used as the object's name as well, so several objects can share one. The
// rotation comes last and defaults to none.
SceneObject* Shape(Scene& scene, const char* mesh, Vec3 pos, Vec3 scale, Color color,
                   Vec3 euler = {}) {
    SceneObject* o = scene.CreateObject(mesh);
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material()->SetColor(color);
    return o;
}

// Points into the image's own pixels, so the image must outlive the result. Rows count from the
// top and nothing checks the bounds.
const uint8_t* Pixel(const Image& image, int x, int yFromTop) {
    return &image.pixels[(size_t(yFromTop) * image.width + x) * 4];
}

}  // namespace

// Just the outline, the number of sparks and the sky are checked; the other shapes are there for
// the picture.
TEST_F(GlWindowTest, ShowcaseOfEveryDrawable) {
    Scene scene;
    auto& settings = RenderSettings::Get(scene);
    settings.fog = true;
    settings.fogStartDistance = 15;
    settings.fogEndDistance = 60;

    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 4.5f, -9});
    cam->transform().SetEulerAngles({20, 0, 0});
    Camera* camera = cam->AddComponent<Camera>();

    SceneObject* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -40, 0});
    sun->AddComponent<Light>();

    Shape(scene, "Plane", {0, 0, 18}, {3, 1, 6}, {0.93f, 0.85f, 0.70f, 1});
    // A corridor of walls a step darker than the floor, fading into the fog.
    for (int i = 0; i < 8; ++i) {
        // Walls 4 long set 6 apart leave gaps of 2. Their centres run from z = 4 to 46, about 13
        // to 55 units ahead of the camera, so the first stands before the fog starts at 15 and the
        // last is deep inside it.
        Shape(scene, "Box", {-5, 1.5f, 4.0f + i * 6.0f}, {1, 3, 4}, {0.80f, 0.66f, 0.52f, 1});
        Shape(scene, "Box", {5, 1.5f, 4.0f + i * 6.0f}, {1, 3, 4}, {0.80f, 0.66f, 0.52f, 1});
    }
    SceneObject* box = Shape(scene, "Box", {-2.6f, 0.75f, 0}, {1.5f, 1.5f, 1.5f},
                             {0.96f, 0.42f, 0.36f, 1}, {0, 25, 0});
    auto* outline = box->AddComponent<Outline>();
    outline->color = {1.0f, 0.9f, 0.2f, 1};
    // The rim sample further down is placed at half this width, so the two have to change
    // together.
    outline->width = 0.07f;
    Shape(scene, "Sphere", {-0.8f, 0.7f, 1.5f}, {1.4f, 1.4f, 1.4f}, {0.2f, 0.68f, 0.66f, 1});
    Shape(scene, "Capsule", {0.9f, 1.0f, 0.5f}, {0.9f, 0.5f, 0.9f}, {0.98f, 0.76f, 0.25f, 1});
    Shape(scene, "Cylinder", {2.6f, 0.6f, 1.2f}, {1.2f, 0.6f, 1.2f}, {0.52f, 0.43f, 0.86f, 1});
    Shape(scene, "Cone", {0.2f, 0.6f, 4.0f}, {1.2f, 1.2f, 1.2f}, {0.95f, 0.55f, 0.2f, 1});
    Shape(scene, "Box", {3.2f, 2.2f, 8}, {0.6f, 0.6f, 0.6f}, {0.3f, 0.75f, 0.4f, 1}, {30, 40, 10});

    SceneObject* sparks = scene.CreateObject("Sparks");
    sparks->transform().SetPosition({0.9f, 2.2f, 0.5f});
    sparks->transform().SetEulerAngles({-90, 0, 0});  // the cone opens upwards
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // One simulated second at this rate gives about 60 sparks. With lifetimes of at least 0.8 s,
    // those from the last 0.8 s, about 48, are still alive, well over the 20 asked for below.
    ps->rateOverTime = 60;
    ps->startLifetime = {0.8f, 1.4f};
    ps->startSpeed = {1.5f, 3.0f};
    ps->startSize = {0.15f, 0.3f};
    ps->startColor = {1.0f, 0.7f, 0.25f, 1};
    // Alpha runs down to 0, so sparks fade out instead of vanishing at the end of their life.
    ps->colorOverLifetimeEnd = {1, 0.3f, 0.1f, 0};
    ps->gravityModifier = 0.3f;
    ps->shapeRadius = 0.1f;
    // A fixed seed keeps the picture alike from run to run.
    ps->randomSeed = 3;

    SceneObject* nail = scene.CreateObject("Nail");
    auto* trail = nail->AddComponent<TrailRenderer>();
    // Shorter than the one second simulated, so the trail shows the last 0.6 s of the path, about
    // 36 frames, and not its start.
    trail->time = 0.6f;
    trail->startWidth = 0.12f;
    trail->startColor = {0.6f, 0.95f, 1.0f, 1};
    trail->endColor = {0.6f, 0.95f, 1.0f, 0};
    trail->minVertexDistance = 0;
    auto* line = scene.CreateObject("Aim")->AddComponent<LineRenderer>();
    line->positions = {{-3.5f, 3.5f, 2}, {-1, 4.2f, 6}, {2, 3.6f, 10}};
    line->startWidth = 0.08f;
    line->endWidth = 0.02f;
    line->startColor = {1, 1, 1, 0.9f};
    line->endColor = {1, 1, 1, 0.1f};

    // Trail and sparks build up over time, so a single frame would show next to nothing of them.
    // The nail is moved before Frame, so that the step sees its new position; at the last frame t
    // is 59/60 and x about 2.9.
    for (int frame = 0; frame < 60; ++frame) {
        const float t = frame / 60.0f;
        nail->transform().SetPosition({-4 + 7 * t, 2.6f + std::sin(t * 6) * 0.4f, 6 - 3 * t});
        scene.Frame(1.0f / 60.0f);
    }
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    renderer_->Render(scene, w, h);
    const Image shot = renderer_->Capture();
    ASSERT_TRUE(
        WritePng(shot, std::filesystem::path(engine::BuildBinaryDir()) / "render_showcase.png"));

    // The outline shows as a yellow rim just outside the box's silhouette: sample where the
    // top face's far edge would be without it.
    const Vec3 rim = box->transform().TransformPoint({0, 0.5f, 0.5f}) + Vec3{0, 0.035f, 0.02f};
    const Vec3 s = camera->WorldToScreenPoint(rim);
    // Turns screen y, counted from the bottom, into a row from the top.
    const uint8_t* p = Pixel(shot, int(s.x), h - 1 - int(s.y));
    EXPECT_GT(p[0], 200);
    // Green is what tells the rim from the box: the outline is (255, 230, 51), while the box at
    // (245, 107, 92) could pass the red and blue bounds. The blue bound rules out the pale floor,
    // which has 179 in its own colour.
    EXPECT_GT(p[1], 180);
    EXPECT_LT(p[2], 120);
    // The sparks glow over the sky above the capsule.
    EXPECT_GT(ps->particleCount(), 20);
    // One camera and one Render call must give a single sky.
    EXPECT_EQ(renderer_->device().stats().skies, 1);
}
