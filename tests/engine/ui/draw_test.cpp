/*
 * Checks what the interface draws, from scene objects through the draw list to pixels. The fixture
 * tests put coloured boxes under a canvas, have BuildDrawList turn the tree into vertices, and
 * read either those vertices or a small raster of them. They cover drawing order, group alpha and
 * ways to hide an element. The last test lays out a whole screen from atlas sprites and text. It
 * changes the asset root and the atlas cache, which other tests share, so it resets both at the
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raster_2d.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

using engine::ui::Image;

// Four bytes a pixel, rows from the top: pixel (30, 162) of a 108 wide image starts at byte (162 *
// 108 + 30) * 4 = 70104. The caller must keep x and y inside the image, as nothing is checked
// here.
Color PixelAt(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { ui.SetScreenSize(108, 192); }  // a tenth: small rasters
    // With anchors and pivot at the parent's bottom-left corner, pos is where the box's own corner
    // goes and sizeDelta is its plain size.
    SceneObject* Box(const char* name, Transform* parent, Vec2 pos, Vec2 size, Color c) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        o->AddComponent<Image>()->color = c;
        return o;
    }
    // Builds a fresh list on each call, so changes made to the scene between two calls show in the
    // second picture.
    engine::Image Raster() {
        DrawList2D list;
        ui.BuildDrawList(list);
        return RasterizeDrawList(list, 108, 192);
    }

    // Must stay ahead of ui and canvas, whose initialisers use it; members are set up in the order
    // they are declared.
    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Canvas* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
};

// Channels of 0 and 1 come through the 8-bit raster exactly (255 / 255.0f is 1), so the tests can
// compare with EXPECT_EQ.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST_F(DrawTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    // Canvas units are ten pixels here; the overlap is around pixel (30, 192 - 30).
    SceneObject* red = Box("red", &canvas->transform(), {0, 0}, {400, 400}, kRed);
    Box("blue", &canvas->transform(), {200, 200}, {400, 400}, kBlue);
    EXPECT_EQ(PixelAt(Raster(), 30, 162), kBlue);
    red->transform().SetAsLastSibling();
    EXPECT_EQ(PixelAt(Raster(), 30, 162), kRed);

    auto* popup = scene.CreateObject("popup")->AddComponent<Canvas>();
    popup->sortOrder = 10;
    Box("green", &popup->transform(), {250, 250}, {100, 100}, {0, 1, 0, 1});
    canvas->sortOrder = 20;
    EXPECT_EQ(PixelAt(Raster(), 30, 162), kRed) << "the higher canvas covers the popup";
    canvas->sortOrder = 0;
    EXPECT_EQ(PixelAt(Raster(), 30, 162), (Color{0, 1, 0, 1}));
}

TEST_F(DrawTest, GroupAlphaMultipliesDownTheTree) {
    SceneObject* outer = Box("outer", &canvas->transform(), {0, 0}, {500, 500}, {1, 1, 1, 0.8f});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = Box("inner", &outer->transform(), {0, 0}, {100, 100}, kRed);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    DrawList2D list;
    ui.BuildDrawList(list);
    // Two boxes of four vertices, the parent's first: 0 to 3 are outer, 4 to 7 inner. It has to be
    // an ASSERT because the next lines index into the list.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.4f);
    // 1 * 0.5 * 0.5 = 0.25: the groups multiply, but the 0.8 of outer's own colour stays with
    // outer and gives 0.8 * 0.5 = 0.4 there.
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.25f);
    outer->GetComponent<CanvasGroup>()->alpha = 0;
    // The list still holds eight vertices here, so this also needs BuildDrawList to drop the old
    // contents.
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.vertices.empty()) << "invisible groups cost nothing";
}

TEST_F(DrawTest, HiddenAndInactiveElementsDrawNothing) {
    SceneObject* a = Box("a", &canvas->transform(), {0, 0}, {100, 100}, kRed);
    SceneObject* b = Box("b", &canvas->transform(), {0, 0}, {100, 100}, kRed);
    a->SetActive(false);
    b->GetComponent<Image>()->SetEnabled(false);
    DrawList2D list;
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.vertices.empty());
    // Turned off before a is made active again, so the canvas alone keeps a from drawing.
    canvas->SetEnabled(false);
    a->SetActive(true);
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.vertices.empty()) << "a disabled canvas hides its tree";
}

// A small screen built from the committed atlas and the interface font, written as a PNG for
// looking at (the build folder's ui_sample_screen.png); checks a few telling pixels.
TEST(SampleScreen, RendersWithTheAtlasAndTheFont) {
    const auto previousRoot = AssetRoot();
    SetAssetRoot(std::string(engine::BuildSourceDir()) + "/assets");
    // Drops atlases loaded under the previous root, so that GUI/ui is read from the one just set.
    SpriteAtlas::ReleaseAll();
    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    ui.SetScreenSize(540, 960);
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
    // The anchor doubles as the pivot, so pos is the offset from that same point of the parent:
    // {1, 1} with {-48, -48} leaves 48 units to the top and right edges.
    auto element = [&](const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject* o =
            scene.CreateObject(name, parent ? &parent->transform() : &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->pivot = anchor;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return o;
    };
    auto sprite = [](SceneObject* o, const char* name, ImageType type = ImageType::Simple) {
        auto* img = o->AddComponent<Image>();
        img->SetSprite("GUI/ui", name);
        img->type = type;
        return img;
    };
    auto label = [&](SceneObject* parent, const char* s, int size) {
        SceneObject* o = scene.CreateObject("label", &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->sizeDelta = {0, 0};
        auto* t = o->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = TextAnchor::MiddleCenter;
        t->outlineWidth = 3;
        t->raycastTarget = false;
        return t;
    };
    SceneObject* counter = element("counter", nullptr, {0, 1}, {48, -48}, {340, 110});
    sprite(counter, "panel_dark", ImageType::Sliced);
    sprite(element("icon", counter, {0, 0.5f}, {10, 0}, {96, 96}), "coin");
    label(element("amount", counter, {1, 0.5f}, {-16, 0}, {210, 90}), "12,345", 60)->alignment =
        TextAnchor::MiddleRight;
    sprite(element("settings", nullptr, {1, 1}, {-48, -48}, {140, 140}), "btn_settings");
    SceneObject* panel = element("panel", nullptr, {0.5f, 0.5f}, {0, 0}, {900, 700});
    sprite(panel, "panel", ImageType::Sliced);
    SceneObject* bar = element("bar", panel, {0.5f, 1}, {0, -140}, {700, 60});
    sprite(bar, "bar_frame", ImageType::Sliced);
    // 688 wide in a 700 frame with 6 units free at either end; 0.625 of it fills 430 units.
    auto* fill =
        sprite(element("fill", bar, {0, 0.5f}, {6, 0}, {688, 48}), "bar_fill", ImageType::Filled);
    fill->fillAmount = 0.625f;
    label(element("title", panel, {0.5f, 1}, {0, -40}, {800, 90}), "Level 12", 72);
    SceneObject* btn = element("button", panel, {0.5f, 0}, {0, 60}, {480, 170});
    sprite(btn, "btn_green", ImageType::Sliced);
    btn->AddComponent<Button>();
    label(btn, "Collect", 72);
    auto* heart = sprite(element("heart", panel, {0, 0.5f}, {80, 20}, {160, 160}), "heart");
    (void)heart;
    auto* timer = sprite(element("timer", panel, {1, 0.5f}, {-80, 20}, {160, 160}), "circle",
                         ImageType::Filled);
    timer->fillMethod = FillMethod::Radial360;
    timer->fillOrigin = 2;
    timer->fillAmount = 0.7f;
    timer->color = {1, 0.8f, 0.2f, 1};

    DrawList2D list;
    ui.BuildDrawList(list);
    const engine::Image shot = RasterizeDrawList(list, 540, 960, {0.36f, 0.55f, 0.75f, 1});
    WritePng(shot, std::string(engine::BuildBinaryDir()) + "/ui_sample_screen.png");
    // The coin's centre is yellow, the button's face green, the panel white.
    const Color coin = PixelAt(shot, 40, 52);  // beside the star in the middle
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_GT(coin.g, 0.5f);
    EXPECT_LT(coin.b, 0.5f);
    // At half scale the button spans x 150 to 390 and y 540 to 625, so this is 25 pixels in from
    // its left end.
    const Color face = PixelAt(shot, 175, 600);  // left of the caption
    EXPECT_GT(face.g, face.r);
    EXPECT_GT(face.g, face.b);
    // In the gap between the bar, which ends at y 405, and the button, which starts at 540.
    const Color paper = PixelAt(shot, 270, 480 - 60);
    EXPECT_GT(paper.r, 0.85f);
    EXPECT_GT(paper.b, 0.85f);
    SpriteAtlas::ReleaseAll();
    SetAssetRoot(previousRoot);
}

}  // namespace
