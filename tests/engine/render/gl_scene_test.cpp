// Draws a small lit scene for real in an offscreen window and checks known pixels: the sky
// gradient, a near lit box, a far box fading into the fog, a transparent pane over the box
// and interface quads drawn over everything.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl_program.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "gl_window_fixture.h"

using namespace engine;

namespace {

// Channels are 0 to 255 held as int, so that the differences in Near can go below zero. Alpha is
// dropped.
struct Rgb {
    int r, g, b;
};

// Expects four bytes a pixel with the top row first, so in a 540 wide image (100, 60) starts at
// byte (60 * 540 + 100) * 4 = 130000. There is no bounds check: x and yFromTop must lie inside the
// image.
Rgb PixelAt(const Image& image, int x, int yFromTop) {
    const uint8_t* p = &image.pixels[(size_t(yFromTop) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

Rgb ToRgb(const Color& c) {
    auto b = [](float v) { return int(std::lround(Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b)};
}

// The tolerance holds for each channel by itself and is inclusive: with 2, a difference of 2 in
// all three still passes.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Str(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

const Color kTop{0.22f, 0.47f, 0.86f, 1};
// Doubles as the fog colour in Fixture, so distant things fade into the sky behind them.
const Color kHorizon{0.80f, 0.89f, 0.97f, 1};
const Color kBottom{0.62f, 0.70f, 0.80f, 1};
const Color kBoxColor{0.96f, 0.52f, 0.18f, 1};
// The alpha of 0.5 is what the half and half sum in the pane check rests on.
const Color kPaneColor{0.10f, 0.35f, 0.95f, 0.5f};

MaterialPtr MakeMaterial(const char* name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

// The mesh name decides the shape, so the ground plane and the textured quad are made here too.
SceneObject* AddBox(Scene& scene, const char* name, Vec3 pos, Vec3 scale, MaterialPtr m,
                    const char* mesh = "Box") {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(std::move(m));
    return o;
}

// Builds the same scene on each construction apart from the pane, so a frame with it and a frame
// without it can be compared at the same pixel. The pointers refer to objects made in the scene
// member, and pane stays null when withPane is false.
struct Fixture {
    Scene scene;
    Camera* camera = nullptr;
    SceneObject* nearBox = nullptr;
    SceneObject* farBox = nullptr;
    SceneObject* pane = nullptr;

    explicit Fixture(bool withPane = true) {
        auto& settings = RenderSettings::Get(scene);
        settings.fog = true;
        settings.fogColor = kHorizon;
        // The near box starts about 7 units from the camera, short of 12, and keeps its own
        // colour. The tower's front is about 64 units deep in the view: (64 - 12) / (70 - 12) is
        // roughly 0.9 fog.
        settings.fogStartDistance = 12;
        settings.fogEndDistance = 70;
        auto sky = std::make_shared<Material>("Sky");
        sky->SetColor("_TopColor", kTop);
        sky->SetColor("_HorizonColor", kHorizon);
        sky->SetColor("_BottomColor", kBottom);
        sky->SetFloat("_Exponent", 0.7f);
        settings.skyboxMaterial = sky;

        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 3, -8});
        cam->transform().SetEulerAngles({12, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 200;

        SceneObject* sun = scene.CreateObject("Sun");
        // A pitch above 45 degrees favours upward faces: the top of a box gets sin 50 = 0.77 of
        // the sun, its front cos 50 * cos 35 = 0.53. The top face check depends on this.
        sun->transform().SetEulerAngles({50, -35, 0});
        sun->AddComponent<Light>();

        AddBox(scene, "Ground", {0, 0, 20}, {3, 1, 6},
               MakeMaterial("Ground", {0.52f, 0.74f, 0.40f, 1}), "Plane");
        nearBox =
            AddBox(scene, "Near", {-1.2f, 1.0f, 0}, {2, 2, 2}, MakeMaterial("Box", kBoxColor));
        farBox = AddBox(scene, "Far", {6, 4, 60}, {5, 8, 5},
                        MakeMaterial("Tower", {0.55f, 0.25f, 0.60f, 1}));
        if (withPane) {
            // A fading pane, set up the way the rendering-mode switch writes it.
            auto glass = MakeMaterial("Glass", kPaneColor);
            // Unlit keeps the sun out of the pane's colour, so the expected blend can be worked
            // out from kPaneColor alone.
            glass->shader = "Unlit";
            glass->SetFloat("_SrcBlend", 5);
            glass->SetFloat("_DstBlend", 10);
            // Blending mixes with what the frame already holds, so the pane has to come after the
            // box behind it; the queue value below is there for that order.
            glass->SetFloat("_ZWrite", 0);
            glass->EnableKeyword("_ALPHABLEND_ON");
            glass->renderQueue = 3000;
            // Covers x from -1.0 to 0.2 in front of the box, which spans -2.2 to -0.2, so the left
            // part of the box stays uncovered for the plain colour checks.
            pane = AddBox(scene, "Pane", {-0.4f, 1.2f, -2.0f}, {1.2f, 1.2f, 0.1f}, glass);
        }
    }
};

// Row from the top for a world point.
void ScreenOf(const Camera& c, const Vec3& world, int& x, int& y) {
    // Screen y counts from the bottom and image rows from the top, hence the flip: at a height of
    // 960, s.y = 959.5 gives row 0 and s.y = 0 gives row 959. The tests call this after Render.
    // Nothing checks that the point is in view, so pick one that is.
    const Vec3 s = c.WorldToScreenPoint(world);
    x = int(s.x);
    y = c.screenHeight() - 1 - int(s.y);
}

}  // namespace

TEST_F(GlWindowTest, FixtureSceneShowsSkyFogLightAndTransparency) {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Fixture withPane(true);
    renderer_->Render(withPane.scene, w, h);
    const Image shot = renderer_->Capture();
    // The sizes must match before any pixel is read, as PixelAt indexes by the image's width while
    // the positions come from w and h.
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    // Saved ahead of the colour checks, so a picture is there to look at when one of them fails.
    EXPECT_TRUE(
        WritePng(shot, std::filesystem::path(engine::BuildBinaryDir()) / "render_fixture.png"));
    Camera& cam = *withPane.camera;

    // Sky: blue overhead, pale at the horizon.
    const Rgb top = PixelAt(shot, w / 2, 2);
    // The gap separates the two ends of the gradient: kTop has 219 - 56 = 163 between blue and
    // red, kHorizon just 247 - 204 = 43.
    EXPECT_GT(top.b, top.r + 60) << Str(top);
    int hx, hy;
    // A point level with the camera projects onto the horizon whatever the camera's pitch. Its row
    // is used with a column by the right edge, because the tower, 8 high, crosses the horizon
    // nearer the middle.
    ScreenOf(cam, cam.transform().position() + Vec3{0, 0, 150}, hx, hy);
    ASSERT_GT(hy, 0);
    EXPECT_TRUE(Near(PixelAt(shot, w - 4, hy), ToRgb(kHorizon), 12))
        << Str(PixelAt(shot, w - 4, hy));

    // Near box, face turned to the camera: lit orange, untouched by fog.
    int bx, by;
    // Lies on the front face at x = -1.8, left of the pane's edge at -1.0, so the pane does not
    // tint the sample.
    ScreenOf(cam, withPane.nearBox->transform().position() + Vec3{-0.6f, -0.5f, -1.0f}, bx, by);
    const Rgb box = PixelAt(shot, bx, by);
    // These bounds test the order of the channels rather than a brightness, since light scales all
    // three. Unlit the box would be (245, 133, 46); fog mixed in would draw the channels together.
    EXPECT_GT(box.r, 150) << Str(box);
    EXPECT_GT(box.r, box.g + 40) << Str(box);
    EXPECT_GT(box.g, box.b + 20) << Str(box);
    // Its top face gets more of the sun than its front.
    int tx, ty;
    // On the top face, again to the left of the pane.
    ScreenOf(cam, withPane.nearBox->transform().position() + Vec3{-0.5f, 1.0f, 0.3f}, tx, ty);
    const Rgb boxTop = PixelAt(shot, tx, ty);
    EXPECT_GT(boxTop.r + boxTop.g + boxTop.b, box.r + box.g + box.b) << Str(boxTop);

    // Far tower, about 90% into the fog: close to the fog colour, still a little purple.
    int fx, fy;
    ScreenOf(cam, withPane.farBox->transform().position() + Vec3{0, 0, -2.5f}, fx, fy);
    const Rgb far = PixelAt(shot, fx, fy);
    // Both bounds are needed: this one fails with too little fog, the next with full fog. Green
    // tells best, being 64 in the tower's colour against 227 in the fog: at 0.9 fog an unlit tower
    // would have about 211, under the limit of 224.
    EXPECT_TRUE(Near(far, ToRgb(kHorizon), 45)) << Str(far);
    EXPECT_LT(far.g, ToRgb(kHorizon).g - 3) << Str(far);

    // The pane: half its own colour, half what is behind it (measured without the pane).
    Fixture noPane(false);
    renderer_->Render(noPane.scene, w, h);
    const Image behind = renderer_->Capture();
    int px, py;
    // The pane is 0.1 thick, so -0.06 is just in front of its face. The line of sight through this
    // point goes on to the front of the near box.
    ScreenOf(cam, withPane.pane->transform().position() + Vec3{0, 0, -0.06f}, px, py);
    const Rgb under = PixelAt(behind, px, py);
    const Rgb pane = ToRgb(kPaneColor);
    // kPaneColor is (26, 89, 242), so a red of 200 behind it gives (26 + 200) / 2 = 113. The
    // tolerance covers the rounding in the blend and in these divisions.
    const Rgb expected{(pane.r + under.r) / 2, (pane.g + under.g) / 2, (pane.b + under.b) / 2};
    EXPECT_TRUE(Near(PixelAt(shot, px, py), expected, 4))
        << Str(PixelAt(shot, px, py)) << " vs " << Str(expected);
}

TEST_F(GlWindowTest, OverlayQuadsDrawOverTheSceneClippedAndTextured) {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Fixture fixture(false);
    renderer_->Render(fixture.scene, w, h);
    // The same scene without the interface serves as the reference for the half transparent quad
    // and the clipped one.
    const Image plain = renderer_->Capture();

    DrawList2D ui;
    // Goes round from the top left in the same order as the corners from rect; changing one order
    // without the other would turn or mirror the texture.
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto rect = [](float x, float y, float rw, float rh, Vec2 out[4]) {
        out[0] = {x, y};
        out[1] = {x + rw, y};
        out[2] = {x + rw, y + rh};
        out[3] = {x, y + rh};
    };
    Vec2 corners[4];
    rect(24, 24, 160, 80, corners);
    ui.AddQuad(corners, uv, Color{0.9f, 0.1f, 0.2f, 1}, nullptr);
    rect(200, 24, 160, 80, corners);
    ui.AddQuad(corners, uv, Color{1, 1, 1, 0.5f}, nullptr);
    // Only the left half of this one lies inside its clip rectangle.
    const float clip[4] = {24, 140, 80, 80};
    rect(24, 140, 160, 80, corners);
    ui.AddQuad(corners, uv, Color{0, 0, 0, 1}, nullptr, clip);
    // A 2 x 1 texture, unfiltered: green on the left, yellow on the right.
    auto tex = std::make_shared<Image>();
    tex->width = 2;
    tex->height = 1;
    // With filtering on, green and yellow would blend across the quad and the exact colours below
    // would not hold.
    tex->linearFilter = false;
    tex->pixels = {0, 255, 0, 255, 255, 255, 0, 255};
    rect(24, 260, 160, 80, corners);
    // White leaves the texels as they are, since the colour tints the texture.
    ui.AddQuad(corners, uv, Color::White(), tex);

    renderer_->Render(fixture.scene, w, h, &ui);
    const Image shot = renderer_->Capture();
    EXPECT_TRUE(
        WritePng(shot, std::filesystem::path(engine::BuildBinaryDir()) / "render_overlay.png"));

    // 0.9, 0.1 and 0.2 times 255 are 229.5, 25.5 and 51.
    EXPECT_TRUE(Near(PixelAt(shot, 100, 60), {230, 26, 51}, 2)) << Str(PixelAt(shot, 100, 60));
    const Rgb under = PixelAt(plain, 280, 60);
    // White at alpha 0.5 over a value of 100 gives (255 + 100) / 2 = 177.
    const Rgb half{(255 + under.r) / 2, (255 + under.g) / 2, (255 + under.b) / 2};
    EXPECT_TRUE(Near(PixelAt(shot, 280, 60), half, 2)) << Str(PixelAt(shot, 280, 60));
    EXPECT_TRUE(Near(PixelAt(shot, 60, 180), {0, 0, 0}, 1));
    EXPECT_TRUE(Near(PixelAt(shot, 150, 180), PixelAt(plain, 150, 180), 1))
        << "drawn outside its clip rectangle";
    EXPECT_TRUE(Near(PixelAt(shot, 60, 300), {0, 255, 0}, 1)) << Str(PixelAt(shot, 60, 300));
    EXPECT_TRUE(Near(PixelAt(shot, 150, 300), {255, 255, 0}, 1)) << Str(PixelAt(shot, 150, 300));

    // Editing the image and bumping its version uploads it again.
    tex->pixels = {0, 0, 255, 255, 0, 0, 255, 255};
    ++tex->version;
    renderer_->Render(fixture.scene, w, h, &ui);
    EXPECT_TRUE(Near(PixelAt(renderer_->Capture(), 60, 300), {0, 0, 255}, 1));
}

TEST_F(GlWindowTest, StackedCameraDrawsOnlyItsRectangleAndLayers) {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Fixture fixture(false);
    // A second camera over the top right quarter, showing only layer 9.
    SceneObject* o = fixture.scene.CreateObject("Corner Camera");
    o->transform().SetPosition({0, 1, -6});
    auto* corner = o->AddComponent<Camera>();
    corner->depth = 1;
    corner->clearFlags = CameraClearFlags::SolidColor;
    corner->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    // Fractions of the window with y from the bottom: in a 540 x 960 window this is x from 270 to
    // 539 and image rows 0 to 239.
    corner->rect = {0.5f, 0.75f, 0.5f, 0.25f};
    // One bit per layer, so the ground and the tower, which stay on their own layer, are left out
    // of this view and its background shows.
    corner->cullingMask = 1 << 9;
    fixture.nearBox->SetLayer(9);

    renderer_->Render(fixture.scene, w, h);
    const Image shot = renderer_->Capture();
    EXPECT_TRUE(
        WritePng(shot, std::filesystem::path(engine::BuildBinaryDir()) / "render_cameras.png"));

    // The corner's background where its view shows nothing.
    EXPECT_TRUE(Near(PixelAt(shot, w - 3, 3), {26, 26, 26}, 1)) << Str(PixelAt(shot, w - 3, 3));
    // The box, which the corner camera does see, in the middle of the corner.
    int cx, cy;
    // The result is in pixels of the whole window, not of the corner's rectangle, which is why it
    // can be compared with w / 2 and h / 4.
    ScreenOf(*corner, fixture.nearBox->transform().position() + Vec3{0, 0, -1}, cx, cy);
    EXPECT_GE(cx, w / 2);
    EXPECT_LT(cy, h / 4);
    // The background's red is 26, so a value above 150 can only come from the box.
    EXPECT_GT(PixelAt(shot, cx, cy).r, 150) << Str(PixelAt(shot, cx, cy));
    // The main camera no longer sees the box on layer 9? It does: its mask is everything.
    int mx, my;
    ScreenOf(*fixture.camera, fixture.nearBox->transform().position() + Vec3{-0.6f, -0.5f, -1.0f},
             mx, my);
    EXPECT_GT(PixelAt(shot, mx, my).r, 150);
}

TEST_F(GlWindowTest, GlesContextDrawsTheSameAsDesktopGl) {
    // The phone and browser builds compile the same shaders as "#version 300 es".
    EXPECT_TRUE(CheckGlShaders(true));
    Fixture fixture(true);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    renderer_->Render(fixture.scene, w, h);
    const Image desktop = renderer_->Capture();

    WindowSettings s;
    s.offscreen = true;
    s.gles = true;
    s.width = w;
    s.height = h;
    auto es = Window::Open(s);
    if (!es) {
        // TearDown destroys the desktop renderer after the skip, and its GL objects must be
        // released with their own context current.
        window_->MakeCurrent();
        GTEST_SKIP() << "no GLES 3 context on this machine";
    }
    // Declared outside the block so that the pixels outlast the renderer that captured them.
    Image mobile;
    {
        auto device = CreateGlRenderDevice(true);
        ASSERT_TRUE(device);
        Renderer renderer(std::move(device));
        renderer.Render(fixture.scene, w, h);
        mobile = renderer.Capture();
    }
    // The inner block has already destroyed the GLES renderer while its context existed. The
    // window goes next, then the desktop context is made current again for TearDown.
    es.reset();
    window_->MakeCurrent();
    ASSERT_EQ(mobile.width, desktop.width);
    ASSERT_EQ(mobile.height, desktop.height);
    int worst = 0;
    // Finds the largest difference in any one channel. The size checks above make the index valid
    // for both images, and the int casts keep the subtraction from wrapping.
    for (size_t i = 0; i < desktop.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(desktop.pixels[i]) - int(mobile.pixels[i])));
    // Leaves room for the rounding of two GL implementations, no more.
    EXPECT_LE(worst, 2);
}

// Guards the row order between an Image, which starts at the top, and GL textures, whose first row
// is the bottom one. Unlit and without fog, the texels must come through nearly exact.
TEST_F(GlWindowTest, TexturedSurfaceShowsTheImageUpright) {
    Scene scene;
    SceneObject* cam = scene.CreateObject("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Top row red, bottom row blue, unfiltered.
    auto image = std::make_shared<Image>();
    image->width = 1;
    image->height = 2;
    image->linearFilter = false;
    image->pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    auto m = std::make_shared<Material>("Poster");
    m->shader = "Unlit";
    m->mainTexture = image;
    SceneObject* poster = AddBox(scene, "Poster", {0, 0, 3}, {2, 2, 1}, m, "Quad");
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    renderer_->Render(scene, w, h);
    const Image shot = renderer_->Capture();
    int x, y;
    // The quad is 2 high, so 0.5 above and below its centre are the middles of the red and the
    // blue half, well away from the seam.
    ScreenOf(*camera, poster->transform().position() + Vec3{0, 0.5f, 0}, x, y);
    EXPECT_TRUE(Near(PixelAt(shot, x, y), {255, 0, 0}, 1)) << Str(PixelAt(shot, x, y));
    ScreenOf(*camera, poster->transform().position() + Vec3{0, -0.5f, 0}, x, y);
    EXPECT_TRUE(Near(PixelAt(shot, x, y), {0, 0, 255}, 1)) << Str(PixelAt(shot, x, y));
}
