/*
 * Checks the geometry, textures and log lines that one image produces. The tests change the image,
 * rebuild the draw list through Draw and measure the result: area, points inside and outside, edge
 * positions, colour and texture. Sprites come from the committed atlas, so the expected sizes and
 * borders have to follow it. The failure tests draw more than once and count log lines, since a
 * missing sprite or atlas must be reported once and not at each draw. Asset root and atlas cache
 * outlive a test, so the fixture resets them before and after.
 */
#include "engine/ui/image.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The interface component, not the picture type of the renderer.
using engine::ui::Image;

// Half the cross product of two edges; fabs makes it the same for both windings.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Overlapping triangles count twice, so a shape drawn partly double gives too large a figure.
float DrawnArea(const DrawList2D& list) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3)
        area += TriangleArea(list.vertices[list.indices[i]].position,
                             list.vertices[list.indices[i + 1]].position,
                             list.vertices[list.indices[i + 2]].position);
    return area;
}

// Whether a draw-list point (pixels, y down) lies inside some drawn triangle.
bool Covered(const DrawList2D& list, Vec2 p) {
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const Vec2 a = list.vertices[list.indices[i]].position;
        const Vec2 b = list.vertices[list.indices[i + 1]].position;
        const Vec2 c = list.vertices[list.indices[i + 2]].position;
        const float whole = TriangleArea(a, b, c);
        // A flat triangle has no inside, yet a point on it would pass the test below.
        if (whole < 1e-3f) continue;
        // The three triangles from p to the edges add up to the whole when p is inside and to more
        // when it is not. For (0, 0), (4, 0), (0, 4) of area 8, the point (1, 1) gives 4 + 2 + 2 =
        // 8 and (4, 4) gives 24.
        if (std::fabs(TriangleArea(p, b, c) + TriangleArea(a, p, c) + TriangleArea(a, b, p) -
                      whole) < 1e-2f)
            return true;
    }
    return false;
}

// One image of 200x200 pixels with its bottom-left corner at (100, 100) on a 1080x1920
// window; in draw-list space (y down) it spans x 100..300 and y 1620..1820.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = AssetRoot();
        SetAssetRoot(std::string(engine::BuildSourceDir()) + "/assets");
        SpriteAtlas::ReleaseAll();
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* o = scene.CreateObject("image", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = {200, 200};
        rt->SetAnchoredPosition({100, 100});
        image = o->AddComponent<Image>();
    }
    void TearDown() override {
        SpriteAtlas::ReleaseAll();
        SetAssetRoot(previousRoot_);
    }
    // Returns the fixture's own list, not a copy: the next call rewrites what an earlier result
    // refers to.
    const DrawList2D& Draw() {
        ui.BuildDrawList(list);
        return list;
    }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Image* image = nullptr;
    DrawList2D list;
    std::filesystem::path previousRoot_;
};

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;   // of the 40000 px square
    // A negative x means no point has to be covered, as in the empty case.
    Vec2 inside;  // draw-list points
    Vec2 outside;
};

// A quarter from the right fills x 250 to 300, so 290 is in and 240 out. Radial fills turn about
// the centre (200, 1720), from the bottom for origin 0 and from the top for 2; an eighth clockwise
// from the bottom is the triangle to the bottom-left corner, 100 * 100 / 2 = 5000.
const FillCase kFills[] = {
    {"horizontal from the left, half",
     FillMethod::Horizontal,
     0,
     true,
     0.5f,
     20000,
     {150, 1720},
     {250, 1720}},
    {"horizontal from the right, quarter",
     FillMethod::Horizontal,
     1,
     true,
     0.25f,
     10000,
     {290, 1720},
     {240, 1720}},
    {"vertical from the bottom",
     FillMethod::Vertical,
     0,
     true,
     0.3f,
     12000,
     {200, 1810},
     {200, 1750}},
    {"vertical from the top", FillMethod::Vertical, 1, true, 0.3f, 12000, {200, 1630}, {200, 1700}},
    {"radial from the bottom, clockwise quarter",
     FillMethod::Radial360,
     0,
     true,
     0.25f,
     10000,
     {150, 1780},
     {250, 1780}},
    {"radial from the bottom, anticlockwise quarter",
     FillMethod::Radial360,
     0,
     false,
     0.25f,
     10000,
     {250, 1780},
     {150, 1780}},
    {"radial from the top, clockwise half",
     FillMethod::Radial360,
     2,
     true,
     0.5f,
     20000,
     {250, 1700},
     {150, 1700}},
    {"radial eighth", FillMethod::Radial360, 0, true, 0.125f, 5000, {180, 1815}, {220, 1815}},
    {"radial three quarters",
     FillMethod::Radial360,
     0,
     true,
     0.75f,
     30000,
     {250, 1650},
     {250, 1790}},
    {"past full clamps to full",
     FillMethod::Radial360,
     0,
     true,
     1.125f,
     40000,
     {250, 1790},
     {400, 1790}},
    {"empty", FillMethod::Horizontal, 0, true, 0, 0, {-1, -1}, {150, 1720}},
};

TEST_F(ImageTest, FilledImagesCoverTheirShare) {
    image->type = ImageType::Filled;
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        const DrawList2D& l = Draw();
        EXPECT_NEAR(DrawnArea(l), c.area, 1.0f);
        if (c.inside.x >= 0) {
            EXPECT_TRUE(Covered(l, c.inside));
        }
        EXPECT_FALSE(Covered(l, c.outside));
    }
    // The setter limits the stored value itself, 3 becoming 1, while the table's 1.125 is written
    // straight to the field and has to be limited in drawing.
    image->SetFillAmount(3);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
}

// Rounds to hundredths so that float noise does not split one column of vertices into two.
std::set<float> Xs(const DrawList2D& l) {
    std::set<float> xs;
    for (const auto& v : l.vertices)
        xs.insert(std::round(v.position.x * 100) / 100);
    return xs;
}

TEST_F(ImageTest, SlicedKeepsCornersAndShrinksThemInSmallRects) {
    image->SetSprite("GUI/ui", "btn_green");  // borders 56 left, 60 bottom, 56 right, 56 top
    image->type = ImageType::Sliced;
    image->GetComponent<RectTransform>()->sizeDelta = {600, 200};
    const DrawList2D& wide = Draw();
    // Nine pieces with four vertices of their own. The cuts sit one border in: 100 + 56 = 156 and
    // 700 - 56 = 644.
    EXPECT_EQ(wide.vertices.size(), 9u * 4u);
    EXPECT_EQ(Xs(wide), (std::set<float>{100, 156, 644, 700}));
    // y runs down, so the top border gives 1620 + 56 = 1676 and the bottom one 1820 - 60 = 1760.
    std::set<float> ys;
    for (const auto& v : wide.vertices)
        ys.insert(v.position.y);
    EXPECT_EQ(ys, (std::set<float>{1620, 1676, 1760, 1820}));

    image->GetComponent<RectTransform>()->sizeDelta = {56, 200};  // narrower than both borders
    // Both borders need 112 and get 56, so they shrink by half to 28 each; they meet at 128 and
    // the middle column has no width.
    EXPECT_EQ(Xs(Draw()), (std::set<float>{100, 128, 156}));
    image->fillCenter = false;
    image->GetComponent<RectTransform>()->sizeDelta = {600, 200};
    EXPECT_EQ(Draw().vertices.size(), 8u * 4u);
}

TEST_F(ImageTest, FilledSlicedSpriteKeepsItsEnds) {
    image->SetSprite("GUI/ui", "bar_fill");  // borders 20 left and right
    image->type = ImageType::Filled;
    image->GetComponent<RectTransform>()->sizeDelta = {400, 40};
    image->fillAmount = 0.5f;
    // Half of 400 is 200, so the fill stops at 300 with its right end whole, from 280 to 300,
    // instead of cut off.
    EXPECT_EQ(Xs(Draw()), (std::set<float>{100, 120, 280, 300}));
    image->fillOrigin = 1;
    EXPECT_EQ(Xs(Draw()), (std::set<float>{300, 320, 480, 500}));
    image->fillAmount = 0.05f;  // shorter than its two ends: they shrink
    image->fillOrigin = 0;
    // 0.05 * 400 = 20 for two ends of 20, so each gets 10.
    EXPECT_EQ(Xs(Draw()), (std::set<float>{100, 110, 120}));
}

TEST_F(ImageTest, FindsSpritesOfTheCommittedAtlases) {
    auto uiAtlas = SpriteAtlas::Load("GUI/ui");
    ASSERT_TRUE(uiAtlas->ok());
    SpritePtr coin = uiAtlas->Find("coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->width, 128);
    EXPECT_EQ(coin->height, 128);
    EXPECT_GT(coin->uvMax.x, coin->uvMin.x);
    EXPECT_LE(coin->uvMax.x, 1.0f);
    EXPECT_EQ(uiAtlas->Find("btn_green")->border, (Vec4{56, 60, 56, 56}));
    EXPECT_EQ(SpriteAtlas::Load("GUI/ui"), uiAtlas) << "cached";

    image->SetSprite("GUI/ui", "coin");
    const DrawList2D& l = Draw();
    ASSERT_EQ(l.commands.size(), 1u);
    EXPECT_EQ(l.commands[0].texture, coin->texture);
    EXPECT_EQ(l.vertices[0].uv, coin->uvMin) << "top-left corner first";
}

TEST_F(ImageTest, MissingSpriteIsReportedOncePerNameAndDrawsNothing) {
    LogCapture log;
    image->SetSprite("GUI/ui", "no_such_sprite");
    EXPECT_TRUE(Draw().vertices.empty());
    EXPECT_TRUE(Draw().vertices.empty());
    image->SetSprite("GUI/ui", "coin");
    EXPECT_FALSE(Draw().vertices.empty());
    // Going back to a name already reported adds no line, so the record is kept by name and
    // outlasts a change of sprite.
    image->SetSprite("GUI/ui", "no_such_sprite");
    Draw();
    EXPECT_EQ(log.Count("no_such_sprite"), 1);
    EXPECT_TRUE(log.Contains("GUI/ui"));
    image->SetSprite("GUI/ui", "another_missing");
    Draw();
    EXPECT_EQ(log.Count("another_missing"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ImageTest, MissingAtlasIsReportedOnceWithItsFile) {
    LogCapture log;
    image->SetSprite("GUI/absent", "coin");
    EXPECT_TRUE(Draw().vertices.empty());
    // Load gives an atlas object even when the file is absent; Find on it returns null and logs
    // nothing more.
    EXPECT_EQ(SpriteAtlas::Load("GUI/absent")->Find("other"), nullptr);
    Draw();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("GUI/absent.json"));
}

TEST_F(ImageTest, SpriteWithoutAnAtlasIsReportedOnce) {
    LogCapture log;
    // Setting the field directly names no atlas, which SetSprite would have done.
    image->sprite = "coin";
    EXPECT_TRUE(Draw().vertices.empty());
    Draw();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"image\""));
    EXPECT_TRUE(log.Contains("no atlas"));
}

TEST_F(ImageTest, NoSpriteDrawsThePlainColour) {
    image->color = {1, 0, 0, 0.5f};
    const DrawList2D& l = Draw();
    ASSERT_EQ(l.commands.size(), 1u);
    EXPECT_EQ(l.commands[0].texture, nullptr);
    EXPECT_EQ(l.vertices[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_NEAR(DrawnArea(l), 40000, 0.5f);
}

TEST_F(ImageTest, GrayscaleMaterialDrawsAGreyCopyOfTheTexture) {
    image->SetSprite("GUI/ui", "btn_green");
    auto gray = std::make_shared<Material>("gray");
    gray->EnableKeyword(Graphic::kGrayscaleKeyword);
    image->SetMaterial(gray);
    const DrawList2D& l = Draw();
    ASSERT_EQ(l.commands.size(), 1u);
    const ImagePtr& tex = l.commands[0].texture;
    ASSERT_TRUE(tex);
    // The grey version is a separate texture, so the sprite's own one keeps its colours for other
    // images.
    EXPECT_NE(tex, image->currentSprite()->texture);
    // Samples one pixel in 997; the step is a multiple of 4, so i stays on a first channel.
    for (size_t i = 0; i < tex->pixels.size(); i += 4 * 997) {
        EXPECT_EQ(tex->pixels[i], tex->pixels[i + 1]);
        EXPECT_EQ(tex->pixels[i], tex->pixels[i + 2]);
    }
    Draw();
    EXPECT_EQ(list.commands[0].texture, tex) << "made once";
}

}  // namespace
