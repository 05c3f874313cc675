// Occlusion culling drawn for real: a corridor with a doorway at its end and a crowd of
// shapes in the rooms behind its walls gives the very same pixels with culling on and off,
// while on leaves most of the crowd out.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/build_paths.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/render_settings.h"
#include "gl_window_fixture.h"

using namespace engine;

namespace {

MeshRenderer* AddShape(Scene& scene, const char* mesh, Vec3 pos, Vec3 scale, Vec3 euler,
                       Color color) {
    SceneObject* o = scene.CreateObject(mesh);
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    o->transform().SetEulerAngles(euler);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    auto m = std::make_shared<Material>("Paint");
    m->SetColor(color);
    r->SetSharedMaterial(m);
    return r;
}

// The corridor runs from z = -5 to 25 between walls at x = +-4; the doorway in its far wall
// is 2 wide and 3 high.
void BuildCorridor(Scene& scene) {
    auto& settings = RenderSettings::Get(scene);
    settings.fog = true;
    settings.fogStartDistance = 15;
    settings.fogEndDistance = 80;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0.6f, 2.2f, -2});
    cam->transform().SetEulerAngles({8, 4, 0});
    cam->AddComponent<Camera>()->farClipPlane = 150;
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    const Color stone{0.62f, 0.6f, 0.55f, 1}, dark{0.4f, 0.38f, 0.36f, 1};
    AddShape(scene, "Box", {0, -0.25f, 25}, {40, 0.5f, 70}, {}, dark);  // floor of every room
    AddShape(scene, "Box", {-4.25f, 2.5f, 10}, {0.5f, 5, 30}, {}, stone);
    AddShape(scene, "Box", {4.25f, 2.5f, 10}, {0.5f, 5, 30}, {}, stone);
    AddShape(scene, "Box", {-2.75f, 2.5f, 25.25f}, {3.5f, 5, 0.5f}, {}, stone);
    AddShape(scene, "Box", {2.75f, 2.5f, 25.25f}, {3.5f, 5, 0.5f}, {}, stone);
    AddShape(scene, "Box", {0, 4, 25.25f}, {2, 2, 0.5f}, {}, stone);  // over the doorway

    // The crowd: in the room past the doorway and in the rooms beside the corridor.
    const char* shapes[] = {"Box", "Box", "Sphere", "Capsule", "Cylinder"};
    Random random(7);
    for (int i = 0; i < 300; ++i) {
        Vec3 p;
        if (i % 3 == 0) {
            p = {random.Range(-14.0f, 14.0f), random.Range(0.5f, 3.0f), random.Range(27.0f, 55.0f)};
        } else {
            const float side = i % 3 == 1 ? -1.0f : 1.0f;
            p = {side * random.Range(5.5f, 14.0f), random.Range(0.5f, 3.0f),
                 random.Range(-4.0f, 24.0f)};
        }
        const float s = random.Range(0.4f, 1.2f);
        MeshRenderer* r = AddShape(
            scene, shapes[random.Range(0, 5)], p, {s, s, s}, {0, random.Range(0.0f, 360.0f), 0},
            {random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f), 1});
        if (i % 10 == 0) r->sceneObject().AddComponent<Outline>()->width = 0.05f;
    }
    // Towers in the side rooms, their tops showing over the walls.
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 ? -1.0f : 1.0f;
        AddShape(scene, "Box", {side * random.Range(6.0f, 12.0f), 4.5f, random.Range(2.0f, 24.0f)},
                 {1, 9, 1}, {0, random.Range(0.0f, 90.0f), 0}, {0.3f, 0.5f, 0.9f, 1});
    }
    // Just behind the far wall, its edge showing a little past the doorway's side.
    AddShape(scene, "Box", {-1.3f, 1, 26.5f}, {1, 1, 1}, {}, {1, 0.1f, 0.1f, 1});
}

}  // namespace

TEST_F(GlWindowTest, CulledAndUnculledCorridorsLookTheSame) {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Scene scene;
    BuildCorridor(scene);
    Camera* camera = Camera::Main(scene);
    ASSERT_NE(camera, nullptr);

    camera->occlusionCulling = false;
    renderer_->Render(scene, w, h);
    const Image all = renderer_->Capture();
    const RendererStats off = renderer_->stats();

    camera->occlusionCulling = true;
    renderer_->Render(scene, w, h);
    const Image culled = renderer_->Capture();
    const RendererStats on = renderer_->stats();
    EXPECT_TRUE(WritePng(culled, std::filesystem::path(engine::BuildBinaryDir()) / "render_occlusion.png"));

    ASSERT_EQ(all.width, culled.width);
    ASSERT_EQ(all.pixels.size(), culled.pixels.size());
    int differing = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < all.pixels.size(); i += 4) {
        if (all.pixels[i] != culled.pixels[i] || all.pixels[i + 1] != culled.pixels[i + 1] ||
            all.pixels[i + 2] != culled.pixels[i + 2]) {
            if (differing++ == 0) {
                firstX = int(i / 4) % all.width;
                firstY = int(i / 4) / all.width;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY << " from the top";

    EXPECT_EQ(off.occluded, 0);
    EXPECT_GT(on.occluders, 0);
    // Most of the crowd stands behind the walls; some of it is seen through the doorway.
    EXPECT_GT(on.occluded, off.visible / 2) << on.occluded << " of " << off.visible;
    EXPECT_GT(on.visible, 6);
}
