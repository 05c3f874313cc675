// The renderer's decisions, checked on the null device: what is drawn, in which pass, in
// which order and how it is batched.
#include "engine/render/renderer.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"

using namespace engine;

namespace {

// Holds a scene with one camera and a renderer on the null device, which records passes and
// batches for the tests to read. A test adds objects, calls Render and inspects what was recorded;
// scene frames are run just where an object has to be destroyed.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        auto device = std::make_unique<NullRenderDevice>();
        // Taken before the device is moved into the renderer, which then owns it. The pointer is
        // valid as long as renderer_ exists.
        null_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));
        SceneObject* cam = scene_.CreateObject("Camera");
        camera_ = cam->AddComponent<Camera>();
        // These cases line things up one behind another to check order and batching; what
        // hides what is checked on its own.
        camera_->occlusionCulling = false;
    }

    MaterialPtr Opaque(Color c) {
        // Each call makes a new material, so a batch that joins several objects shows that equal
        // state is enough and the material need not be shared.
        auto m = std::make_shared<Material>("Opaque");
        m->SetColor(c);
        return m;
    }
    MaterialPtr Faded(Color c, int queue = kQueueTransparent) {
        auto m = Opaque(c);
        // The outline of a blended material is set through its float properties; the 5 is read
        // back as BlendFactor::SrcAlpha in the transparency test.
        m->SetFloat("_SrcBlend", 5);
        m->SetFloat("_DstBlend", 10);
        m->SetFloat("_ZWrite", 0);
        m->renderQueue = queue;
        return m;
    }
    // The scene owns the object and its renderer; the returned pointer is for further setup and
    // dies with the object. The mesh is chosen by its primitive name.
    MeshRenderer* Add(const char* name, Vec3 pos, MaterialPtr m, const char* mesh = "Box") {
        SceneObject* o = scene_.CreateObject(name);
        o->transform().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    void Render() { renderer_->Render(scene_, 540, 960); }
    // Colours of every instance drawn, in draw order.
    std::vector<Color> DrawnColors() const {
        // The device's list covers the latest Render alone, so a test may render repeatedly
        // without clearing anything. Walking batches and then instances gives the true draw order.
        std::vector<Color> out;
        for (const auto& b : null_->batches())
            for (const auto& i : b.instances)
                out.push_back(i.color);
        return out;
    }

    // Members are destroyed in reverse order, so the renderer and its device go before the scene
    // they have drawn.
    Scene scene_;
    Camera* camera_ = nullptr;
    NullRenderDevice* null_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

}  // namespace

TEST_F(RendererTest, SameMeshAndStateShareOneInstancedBatchWithColoursPerInstance) {
    Add("A", {0, 0, 5}, Opaque(kRed));
    Add("B", {1, 0, 6}, Opaque(kGreen));
    Add("C", {-1, 0, 7}, Opaque(kBlue));
    // As near as the first box, yet in a batch of its own, because instances of one batch share a
    // mesh.
    Add("Ball", {0, 1, 5}, Opaque(kRed), "Sphere");
    Render();
    ASSERT_EQ(null_->batches().size(), 2u);
    EXPECT_EQ(null_->batches()[0].mesh, PrimitiveMesh("Box"));
    EXPECT_EQ(null_->batches()[0].instances.size(), 3u);
    EXPECT_EQ(null_->batches()[1].mesh, PrimitiveMesh("Sphere"));
    // Opaque copies go front to back within their batch.
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{kRed, kGreen, kBlue, kRed}));
    EXPECT_EQ(renderer_->stats().batches, 2);
    EXPECT_EQ(renderer_->stats().instances, 4);
}

TEST_F(RendererTest, TransparentThingsDrawAfterOpaqueOnesBackToFront) {
    Add("NearGlass", {0, 0, 4}, Faded({1, 0, 0, 0.5f}));
    // The farthest object, and not the first one added, so drawing it first can only come from its
    // being opaque. The three glasses then follow at distances 12, 8 and 4.
    Add("Wall", {0, 0, 20}, Opaque(kGreen));
    Add("FarGlass", {0, 0, 12}, Faded({0, 0, 1, 0.5f}));
    Add("MidGlass", {0.5f, 0, 8}, Faded({1, 1, 0, 0.5f}), "Sphere");
    Render();
    const auto colors = DrawnColors();
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], kGreen);
    EXPECT_EQ(colors[1], (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(colors[2], (Color{1, 1, 0, 0.5f}));
    EXPECT_EQ(colors[3], (Color{1, 0, 0, 0.5f}));
    // The sphere sits between two boxes, so nothing may merge across it.
    EXPECT_EQ(null_->batches().size(), 4u);
    EXPECT_FALSE(null_->batches()[1].state.zWrite);
    EXPECT_EQ(null_->batches()[1].state.srcBlend, BlendFactor::SrcAlpha);
}

TEST_F(RendererTest, RenderQueueOrdersBeforeDistance) {
    Add("FarLate", {0, 0, 30}, Faded(kRed, 3100));
    Add("NearEarly", {0, 0, 3}, Faded(kGreen, 3000));
    Add("Cutout", {0, 0, 10}, Opaque(kBlue));
    // Puts the cutout between the plain opaque queue and the transparent ones. By distance alone
    // the cutout at 10 would precede the plain box at 50, and the far glass at 30 would precede
    // the near one at 3; the queue reverses both pairs.
    scene_.Find("Cutout")->GetComponent<MeshRenderer>()->material()->renderQueue = 2450;
    Add("Plain", {0, 0, 50}, Opaque({1, 1, 1, 1}));
    Render();
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{{1, 1, 1, 1}, kBlue, kGreen, kRed}));
}

TEST_F(RendererTest, CullingMaskAndInactiveOrDisabledRenderersAreSkipped) {
    MeshRenderer* shown = Add("Shown", {0, 0, 5}, Opaque(kRed));
    MeshRenderer* masked = Add("Masked", {0, 0, 6}, Opaque(kGreen));
    MeshRenderer* off = Add("Off", {0, 0, 7}, Opaque(kBlue));
    masked->sceneObject().SetLayer(5);
    // Clears bit 5 of the mask, which hides layer 5 and leaves the other layers visible.
    camera_->cullingMask = ~(1 << 5);
    off->SetEnabled(false);
    SceneObject* parent = scene_.CreateObject("Parent");
    MeshRenderer* child = Add("Child", {0, 1, 5}, Opaque({1, 1, 0, 1}));
    child->transform().SetParent(&parent->transform());
    // The child's own flag stays on; it must vanish because an ancestor is inactive.
    parent->SetActive(false);
    Render();
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{kRed}));

    off->SetEnabled(true);
    parent->SetActive(true);
    camera_->cullingMask = -1;
    // Layer 31 uses the sign bit of the mask, so with -1, all bits set, it has to be visible too.
    // All four boxes are expected now.
    shown->sceneObject().SetLayer(31);
    Render();
    EXPECT_EQ(DrawnColors().size(), 4u);
}

TEST_F(RendererTest, ThingsOutsideTheViewAreCulled) {
    Add("Ahead", {0, 0, 10}, Opaque(kRed));
    Add("Behind", {0, 0, -10}, Opaque(kGreen));
    Add("FarLeft", {-200, 0, 10}, Opaque(kBlue));
    Add("PastFar", {0, 0, 5000}, Opaque(kBlue));
    // Its centre is outside, but its big plane reaches into view.
    SceneObject* big = scene_.CreateObject("Floor");
    big->transform().SetPosition({0, -1, -20});
    // The plane reaches 5 units each way, so a scale of 10 stretches it 50 units from its centre
    // at z = -20, from -70 to 30. Culling by the centre point would wrongly drop it.
    big->transform().SetLocalScale({10, 1, 10});
    auto* floor = big->AddComponent<MeshRenderer>();
    floor->mesh = "Plane";
    floor->SetSharedMaterial(Opaque({1, 1, 1, 1}));
    Render();
    EXPECT_EQ(renderer_->stats().culled, 3);
    EXPECT_EQ(DrawnColors().size(), 2u);
}

TEST_F(RendererTest, CamerasDrawInDepthOrderWithTheirRectanglesAndClears) {
    // The higher depth goes to the camera created first, so creation order cannot pass for depth
    // order.
    camera_->depth = 5;
    camera_->clearFlags = CameraClearFlags::Depth;
    SceneObject* o = scene_.CreateObject("Under");
    auto* under = o->AddComponent<Camera>();
    under->depth = -1;
    under->clearFlags = CameraClearFlags::SolidColor;
    under->backgroundColor = kBlue;
    under->rect = {0.5f, 0, 0.5f, 0.5f};
    auto* off = scene_.CreateObject("Off")->AddComponent<Camera>();
    off->SetEnabled(false);
    Render();
    ASSERT_EQ(null_->passes().size(), 2u);
    // These references point into the device's recorded passes, which the next Render replaces.
    // That is why the checks after it read passes() again.
    const PassDesc& first = null_->passes()[0].desc;
    EXPECT_TRUE(first.clearColor);
    EXPECT_EQ(first.clearColorValue, kBlue);
    // The rectangle is given in fractions of the 540 by 960 target: x and width are 0.5 * 540 =
    // 270, height is 0.5 * 960 = 480.
    EXPECT_EQ(first.x, 270);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.width, 270);
    EXPECT_EQ(first.height, 480);
    const PassDesc& second = null_->passes()[1].desc;
    // Depth clearing keeps the colour already drawn by the camera beneath while still letting this
    // camera draw over it.
    EXPECT_FALSE(second.clearColor);
    EXPECT_TRUE(second.clearDepth);
    EXPECT_EQ(second.width, 540);
    EXPECT_FALSE(null_->passes()[1].sky);

    camera_->clearFlags = CameraClearFlags::Skybox;
    Render();
    EXPECT_TRUE(null_->passes()[1].sky);
    camera_->clearFlags = CameraClearFlags::Nothing;
    Render();
    EXPECT_FALSE(null_->passes()[1].desc.clearDepth);
}

TEST_F(RendererTest, LightingComesFromTheBrightestSunAndTheSettings) {
    SceneObject* dim = scene_.CreateObject("Dim");
    // Created before the stronger light, so simply taking the first light found would fail.
    dim->AddComponent<Light>()->intensity = 0.2f;
    SceneObject* sun = scene_.CreateObject("Sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // shining straight down
    auto* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    auto& settings = RenderSettings::Get(scene_);
    settings.fog = true;
    settings.fogEndDistance = 80;
    Render();
    const LightingParams& l = null_->passes()[0].desc.lighting;
    EXPECT_NEAR(l.toLight.y, 1, 1e-4f);
    // The colour is multiplied by the intensity of 2, from 1, 0.5, 0.25 to 2, 1, 0.5, while alpha
    // stays 1. The direction above points towards the light, hence up for a sun shining down.
    EXPECT_EQ(l.lightColor, (Color{2, 1, 0.5f, 1}));
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogEnd, 80);
    // Repeated calls for one scene must give the same settings object, otherwise the fog set here
    // would not reach the renderer.
    EXPECT_EQ(&RenderSettings::Get(scene_), &settings);
}

TEST_F(RendererTest, OutlineDrawsAGrownInsideOutHullWhileEnabled) {
    MeshRenderer* box = Add("Switch", {0, 0, 5}, Opaque(kRed));
    // A child of the outlined object without an outline of its own. It has to get a hull as well,
    // which makes the expected total two.
    Add("Lamp", {0, 0.5f, 5}, Opaque(kRed), "Sphere")->transform().SetParent(&box->transform());
    auto* outline = box->sceneObject().AddComponent<Outline>();
    outline->color = kGreen;
    Render();
    int hulls = 0;
    for (const auto& b : null_->batches()) {
        if (b.state.outlineWidth <= 0) continue;
        // Counts instances and not batches, so the result holds even where hulls share a batch.
        // Culling front faces leaves the far side of the grown hull, which shows as a rim around
        // the object.
        hulls += int(b.instances.size());
        EXPECT_EQ(b.state.cull, CullMode::Front);
        EXPECT_EQ(b.instances[0].color, kGreen);
    }
    EXPECT_EQ(hulls, 2);

    outline->SetEnabled(false);
    Render();
    for (const auto& b : null_->batches())
        EXPECT_EQ(b.state.outlineWidth, 0);
}

TEST_F(RendererTest, OverlayGoesToTheDeviceAfterTheCameras) {
    DrawList2D ui;
    const Vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // One quad gives four vertices and one command; the same corner array is passed for both point
    // arguments.
    ui.AddQuad(corners, corners, Color::White(), nullptr);
    renderer_->Render(scene_, 540, 960, &ui);
    EXPECT_EQ(null_->stats().overlayCommands, 1);
    EXPECT_EQ(null_->overlayVertices(), 4);
    EXPECT_EQ(null_->width(), 540);
}

TEST_F(RendererTest, CaptureOnTheNullDeviceIsEmptyAndLogsForAFile) {
    EXPECT_EQ(renderer_->Capture().width, 0);
    // Has to exist before the call whose message it should catch.
    LogCapture log;
    EXPECT_FALSE(
        renderer_->CaptureToPng(std::filesystem::path(engine::BuildBinaryDir()) / "never.png"));
    EXPECT_EQ(log.Count("never.png"), 1);
}

TEST_F(RendererTest, DestroyedRenderersLeaveTheDrawList) {
    MeshRenderer* r = Add("Gone", {0, 0, 5}, Opaque(kRed));
    scene_.Destroy(&r->sceneObject());
    // Destroy is followed by a frame so that the scene can complete the removal before anything is
    // drawn.
    scene_.Frame(0.016f);
    Render();
    EXPECT_TRUE(null_->batches().empty());
}

TEST_F(RendererTest, BatchesDrawInTheOrderOfTheirNearestThing) {
    // A wide floor made first, its centre far off: the boxes in front go first, so the
    // floor's hidden pixels fail the depth test instead of being shaded and overdrawn.
    MeshRenderer* floor = Add("Floor", {0, -1, 60}, Opaque(kBlue), "Plane");
    // Scaled by 30 the plane spans z from -90 to 210 and so passes under the camera. It still
    // sorts last because its centre at 60 is what is measured, not its nearest edge.
    floor->transform().SetLocalScale({30, 1, 30});
    Add("Ball", {0, 0, 12}, Opaque(kGreen), "Sphere");
    Add("Near", {0, 0, 4}, Opaque(kRed));
    // Joins the near box's batch and is drawn ahead of the ball at 12, although it is farther
    // away: a batch is placed by its nearest member.
    Add("Far", {1, 0, 40}, Opaque(kRed));
    Render();
    ASSERT_EQ(null_->batches().size(), 3u);
    EXPECT_EQ(null_->batches()[0].mesh, PrimitiveMesh("Box"));
    EXPECT_EQ(null_->batches()[0].instances.size(), 2u);
    EXPECT_EQ(null_->batches()[1].mesh, PrimitiveMesh("Sphere"));
    EXPECT_EQ(null_->batches()[2].mesh, PrimitiveMesh("Plane"));
}

TEST_F(RendererTest, CurvedShapesGetCoarserAsTheyShrinkOnScreen) {
    const MeshPtr full = PrimitiveMesh("Sphere");
    ASSERT_TRUE(full->lowDetail && full->lowDetail->lowDetail);
    // Each mesh links to the next coarser one, so the levels form a chain; the assertion above
    // ensures that both links exist before they are followed.
    const MeshPtr low = full->lowDetail, lowest = low->lowDetail;
    EXPECT_LT(low->indices.size(), full->indices.size());
    EXPECT_LT(lowest->indices.size(), low->indices.size());
    // A unit sphere's radius covers about 830 / distance pixels at 960 rows and 60 degrees.
    const struct {
        float distance;
        const MeshPtr& drawn;
    } cases[] = {{10, full}, {30, low}, {80, lowest}};
    for (const auto& c : cases) {
        MeshRenderer* r = Add("Ball", {0, 0, c.distance}, Opaque(kRed), "Sphere");
        Render();
        ASSERT_EQ(null_->batches().size(), 1u) << c.distance;
        EXPECT_EQ(null_->batches()[0].mesh, c.drawn) << c.distance;
        // The ball must be gone before the next round, or two spheres would be drawn and the
        // single batch expected above would no longer hold.
        scene_.Destroy(&r->sceneObject());
        scene_.Frame(0.01f);
    }
}
