/*
 * Builds small interface trees and compares the rectangle each element occupies on screen with
 * values worked out by hand. The tests set anchors, pivot, size and offsets in canvas units, run a
 * layout at a chosen window size, then read the result back in screen pixels. Later tests also
 * move, scale, rotate, copy or deactivate objects between layouts, to check that such changes
 * survive the next pass. Each test gets its own scene, UI system and canvas from the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The interface component, not the picture type of the renderer.
using engine::ui::Image;

// The label goes into every failure message because one loop may check many rectangles. The
// tolerance of a hundredth of a pixel absorbs float rounding in the scaling.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class LayoutTest : public ::testing::Test {
protected:
    // A null parent puts the element directly under the canvas. Position and size are in canvas
    // units, so at a scale of 0.5 a size of 200 covers 100 pixels.
    RectTransform* Element(const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 pivot, Vec2 pos, Vec2 size) {
        SceneObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    // A new window size reaches the rectangles through the layout pass, so both calls are made
    // together.
    void Screen(int w, int h) {
        ui.SetScreenSize(w, h);
        ui.Layout();
    }

    // Members are initialised in declaration order. The UI system and the canvas are both made
    // from the scene, so it has to stay first.
    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Canvas* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
};

// Rects in screen pixels (origin bottom-left) at a 540x960 and a 1080x2340 window, with the
// 1080x1920 reference layout matched to the width.
struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect at540x960, at1080x2340;
};

// In the first row the scale at 540 wide is 540 / 1080 = 0.5, so the left edge is 48 * 0.5 = 24
// and the bottom is 960 - 24 - 60 = 876. Where the anchors lie apart, the size is added to the
// span between them: the bottom bar is 1080 - 96 = 984 units wide, or 492 pixels at half scale.
const Case kCases[] = {
    {"top-left corner, 48 px margin",
     {0, 1},
     {0, 1},
     {0, 1},
     {48, -48},
     {200, 120},
     {24, 876, 100, 60},
     {48, 2172, 200, 120}},
    {"bottom bar stretched across",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 48},
     {-96, 100},
     {24, 24, 492, 50},
     {48, 48, 984, 100}},
    {"right edge, middle",
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {-48, 0},
     {120, 120},
     {456, 450, 60, 60},
     {912, 1110, 120, 120}},
    {"centred, raised",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 100},
     {300, 300},
     {195, 455, 150, 150},
     {390, 1120, 300, 300}},
    {"top strip of a fifth of the height",
     {0, 0.8f},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {0, 768, 540, 192},
     {0, 1872, 1080, 468}},
};

TEST_F(LayoutTest, AnchoredRectsAtTwoWindowSizes) {
    // Kept in the order of kCases, so one index finds both the element and its expected values.
    std::vector<RectTransform*> rts;
    for (const Case& c : kCases)
        rts.push_back(Element(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size));
    Screen(540, 960);
    for (size_t i = 0; i < rts.size(); ++i)
        ExpectRect(rts[i]->screenRect(), kCases[i].at540x960, kCases[i].name);
    // The same elements are laid out again without being set up anew, so anything the first pass
    // altered would show here.
    Screen(1080, 2340);
    for (size_t i = 0; i < rts.size(); ++i) {
        ExpectRect(rts[i]->screenRect(), kCases[i].at1080x2340, kCases[i].name);
        EXPECT_EQ(rts[i]->anchoredPosition(), kCases[i].pos) << "a resize keeps the offsets";
    }
}

TEST_F(LayoutTest, OffsetsFromEachEdgeInsideANestedParent) {
    RectTransform* panel = Element("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    // Offsets run from the lower-left and upper-right corners of the anchored area, so an inset
    // from the right or top is negative. At scale 0.5 the panel spans x 24 to 516 and y 24 to 936.
    // The child's left edge is then 24 + 5 = 29, and its top is half the panel's height less 20
    // pixels: 24 + 456 - 20 = 460.
    panel->SetOffsetMin({48, 48});
    panel->SetOffsetMax({-48, -48});
    RectTransform* child = Element("child", &panel->transform(), {0, 0}, {1, 0.5f}, {0, 0}, {}, {});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    Screen(540, 960);
    ExpectRect(panel->screenRect(), {24, 24, 492, 912}, "panel");
    ExpectRect(child->screenRect(), {29, 34, 472, 426}, "child");
    EXPECT_EQ(child->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(child->offsetMax(), Vec2(-30, -40));
    Screen(1080, 2340);
    ExpectRect(panel->screenRect(), {48, 48, 984, 2244}, "panel");
    ExpectRect(child->screenRect(), {58, 68, 944, 1062}, "child");
}

TEST_F(LayoutTest, CanvasScaleMatchesWidthHeightOrABlend) {
    struct Row {
        Vec2 screen;
        float match;
        float scale;
    };
    // The blend is geometric: at 1080x2340 the width ratio is 1 and the height ratio 1.21875, and
    // halfway gives the square root of 1.21875, about 1.10397, where a plain average would give
    // 1.109375. When both ratios agree, the match value makes no difference.
    const Row rows[] = {{{540, 960}, 0, 0.5f},       {{1080, 2340}, 0, 1.0f},
                        {{1080, 2340}, 1, 1.21875f}, {{1080, 2340}, 0.5f, 1.103970f},
                        {{2160, 3840}, 0.5f, 2.0f},  {{1080, 1920}, 0.3f, 1.0f}};
    for (const Row& r : rows) {
        canvas->matchWidthOrHeight = r.match;
        EXPECT_NEAR(canvas->ScaleFor(r.screen), r.scale, 1e-4f) << r.screen.x << "x" << r.screen.y;
    }
    canvas->matchWidthOrHeight = 1;
    Screen(1080, 2340);
    EXPECT_NEAR(canvas->size().x, 1080 / 1.21875f, 0.01f);
    EXPECT_NEAR(canvas->size().y, 1920, 0.01f);
}

TEST_F(LayoutTest, InsetAndSizeFromEachEdgeThenFullAnchorsCoverTheParent) {
    // How a window is fitted to the canvas.
    RectTransform* w = Element("window", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {120, -80}, {300, 200});
    // With every inset and size at zero, the starting position and the 300x200 size must be gone.
    // Once the anchors span the parent, nothing is left to shift or shrink the rectangle.
    w->SetInsetAndSizeFromParentEdge(RectEdge::Top, 0, 0);
    w->SetInsetAndSizeFromParentEdge(RectEdge::Right, 0, 0);
    w->SetInsetAndSizeFromParentEdge(RectEdge::Bottom, 0, 0);
    w->SetInsetAndSizeFromParentEdge(RectEdge::Left, 0, 0);
    w->SetAnchors({0, 0}, {1, 1});
    Screen(1080, 2340);
    ExpectRect(w->screenRect(), {0, 0, 1080, 2340}, "window");

    RectTransform* tab = Element("tab", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    // Each call settles one axis. At scale 0.5 the right edge is 540 - 24 = 516 and the left 516 -
    // 100 = 416; the top is 960 - 50 = 910 and the bottom 910 - 60 = 850.
    tab->SetInsetAndSizeFromParentEdge(RectEdge::Right, 48, 200);
    tab->SetInsetAndSizeFromParentEdge(RectEdge::Top, 100, 120);
    Screen(540, 960);
    ExpectRect(tab->screenRect(), {416, 850, 100, 60}, "tab");
}

TEST_F(LayoutTest, MovesFromOutsideBecomeTheNewAnchoredPosition) {
    RectTransform* rt = Element("hud", nullptr, {0, 1}, {0, 1}, {0, 1}, {48, -48}, {200, 120});
    Screen(540, 960);
    // A tween moves the Transform; the next layout keeps the move and the anchoring.
    const Vec3 p = rt->transform().localPosition();
    // Local positions are in canvas units, so 30 down turns -48 into -78 even at half scale. In
    // the taller window the bottom becomes 2340 - 78 - 120 = 2142.
    rt->transform().SetLocalPosition(p + Vec3(0, -30, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(48, -78)) << "visible at once";
    Screen(1080, 2340);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(48, -78));
    ExpectRect(rt->screenRect(), {48, 2142, 200, 120}, "moved and re-anchored");
}

TEST_F(LayoutTest, PlacingACopyBeforeItsFirstLayoutKeepsThePlacement) {
    RectTransform* tip =
        Element("tooltip", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    Screen(540, 960);
    SceneObject* copy = scene.Instantiate(tip->sceneObject(), &canvas->transform());
    // The copy has had no layout of its own yet, so the coming pass must take this position as a
    // move and not overwrite it with the copied one. The canvas centre is at x 270, hence an
    // anchored x of (100 - 270) / 0.5 = -340.
    copy->transform().SetPosition({100, 700, 0});  // a screen point
    ui.Layout();
    auto* rt = copy->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->screenRect().center().x, 100, 0.01f);
    EXPECT_NEAR(rt->screenRect().center().y, 700, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().x, (100 - 270) / 0.5f, 0.01f);
}

TEST_F(LayoutTest, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
    RectTransform* rt =
        Element("badge", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
    rt->transform().SetLocalScale({2, 2, 1});
    Screen(1080, 1920);
    ExpectRect(rt->screenRect(), {540, 960, 200, 200}, "scaled from the bottom-left pivot");
    rt->transform().SetLocalScale({1, 1, 1});
    rt->transform().SetLocalEulerAngles({0, 0, 45});
    ui.Layout();
    // Turned back by 45 degrees around the pivot, this point lies about (28, 28) into the square.
    // The next one ends up near (60, -53), below its lower edge.
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1000}));  // up the rotated left side
    EXPECT_FALSE(rt->ContainsScreenPoint({620, 965}));  // inside the unrotated box only
}

TEST_F(LayoutTest, InactiveSubtreesAreLeftOut) {
    RectTransform* a =
        Element("a", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 50});
    a->sceneObject().AddComponent<Image>();
    Screen(1080, 1920);
    EXPECT_EQ(ui.nodes().size(), 2u);  // the canvas and a
    a->sceneObject().SetActive(false);
    ui.Layout();
    EXPECT_EQ(ui.nodes().size(), 1u);
}

}  // namespace
