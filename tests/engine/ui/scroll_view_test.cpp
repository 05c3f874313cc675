/*
 * Drives a scroll view with injected touches and stepped frames, then reads how far its content
 * has moved. The content's anchored y is the scroll offset: 0 shows the top of the list and 800
 * the bottom, the 1200 of the list less the 400 of the view. A touch passes through the touch
 * system into the UI during a frame, where it ends as a click on the item or as a drag of the
 * list. Setting the normalized position moves the content directly, without a touch.
 */
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "engine/input/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

using engine::ui::Image;

// A 400x400 viewport with its bottom-left corner at (100, 100) on a 1080x1920 window, showing
// a 400x1200 list whose top starts at the viewport's top; a button sits in the list's top row.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* view = scene.CreateObject("ScrollView", &canvas->transform());
        auto* vrt = view->AddComponent<RectTransform>();
        vrt->SetAnchors({0, 0}, {0, 0});
        vrt->pivot = {0, 0};
        vrt->sizeDelta = {400, 400};
        vrt->SetAnchoredPosition({100, 100});
        view->AddComponent<Image>();
        view->AddComponent<Mask>();
        SceneObject* list = scene.CreateObject("content", &view->transform());
        content = list->AddComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1200};
        SceneObject* item = scene.CreateObject("item", &list->transform());
        auto* irt = item->AddComponent<RectTransform>();
        // Hung from the middle of the list's top edge, the button covers x 150 to 450 and y 350 to
        // 500 on screen while the list is unscrolled. The touches at (300, 450) rely on that.
        irt->SetAnchors({0.5f, 1}, {0.5f, 1});
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {300, 150};
        item->AddComponent<Image>();
        button = item->AddComponent<Button>();
        clicks = button->OnClick(nullptr, [this] { ++clickCount; });
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content;
        // One frame runs before any touch, so the rectangles are laid out by the time a finger
        // comes down.
        scene.Frame(0.016f);
    }
    // Drags a finger from `from` by `by` in `steps` frames, then lifts it.
    void Drag(Vec2 from, Vec2 by, int steps) {
        // The press gets a frame of its own before the first move. The last step lands exactly on
        // `from + by`, so the total distance does not depend on the number of steps.
        const int f = touch.InjectDown(from);
        scene.Frame(0.016f);
        for (int i = 1; i <= steps; ++i) {
            touch.InjectMove(f, from + by * (static_cast<float>(i) / steps));
            scene.Frame(0.016f);
        }
        touch.InjectUp(f);
        scene.Frame(0.016f);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(0.016f);
    }
    float Y() const { return content->anchoredPosition().y; }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Touch& touch = *scene.GetSystem<Touch>();
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    Button* button = nullptr;
    Subscription clicks;
    int clickCount = 0;
};

TEST_F(ScrollTest, TapOnAnItemClicksIt) {
    // Press and release arrive within the same frame and must still count as one click.
    touch.InjectUp(touch.InjectDown({300, 450}));
    scene.Frame(0.016f);
    EXPECT_EQ(clickCount, 1);
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(ScrollTest, DraggingScrollsTheContentAndCancelsTheItemsClick) {
    // Without inertia the list stays where the finger left it, so the offset can be compared with
    // the drag distance. An offset of 300 out of 800 gives a normalized position of 1 - 0.375 =
    // 0.625.
    scroll->inertia = false;
    Drag({300, 450}, {0, 300}, 10);
    EXPECT_NEAR(Y(), 300, 0.5f) << "the list follows the finger up";
    EXPECT_EQ(clickCount, 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 300.0f / 800.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticEdgeGivesWayThenSpringsBack) {
    scroll->inertia = false;
    const int f = touch.InjectDown({300, 300});
    scene.Frame(0.016f);
    touch.InjectMove(f, {300, 100});  // pulls the top of the list down past its start
    scene.Frame(0.016f);
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -200) << "rubber band: it moves less than the finger";
    touch.InjectUp(f);
    // Sixty frames are just under a second, the time the spring has to bring the list back.
    Run(60);
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollTest, ClampedStopsAtTheEdge) {
    scroll->movementType = ScrollMovement::Clamped;
    Drag({300, 300}, {0, -250}, 5);
    EXPECT_NEAR(Y(), 0, 0.01f);
    // The finger goes up by 1000, more than the 800 there is to scroll, and leaves the viewport on
    // the way; the offset still has to stop at 800.
    Drag({300, 120}, {0, 1000}, 10);
    EXPECT_NEAR(Y(), 800, 0.01f) << "the bottom of the list at the bottom of the view";
}

TEST_F(ScrollTest, FlickCoastsAfterReleaseAndComesToRest) {
    Drag({300, 150}, {0, 200}, 4);  // fast: 200 px in 4 frames
    const float atRelease = Y();
    EXPECT_GT(scroll->velocity().y, 0);
    Run(10);
    EXPECT_GT(Y(), atRelease + 20) << "keeps going";
    Run(400);
    // Compared exactly: coasting has to end in a true zero, or the list would creep on and the
    // last check would fail.
    EXPECT_EQ(scroll->velocity(), Vec2());
    const float rest = Y();
    EXPECT_GE(rest, 0);
    EXPECT_LE(rest, 800.5f);
    Run(5);
    EXPECT_EQ(Y(), rest);
}

TEST_F(ScrollTest, NormalizedPositionRunsFromTopToBottom) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    // The value runs against the offset: y = (1 - value) * 800. The content moves at once, before
    // any layout.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 800, 0.01f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 400, 0.01f);
    ui.Layout();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollTest, MaskClipsTheContentForDrawingAndHits) {
    DrawList2D list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.commands.size(), 2u) << "the viewport, then the clipped item";
    // Clip rectangles count y from the top of the window. The viewport's top edge is 500 above the
    // bottom, so it is 1920 - 500 = 1420 from the top.
    const float want[4] = {100, 1920 - 500, 400, 400};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.commands[1].clip[i], want[i]);

    scroll->SetVerticalNormalizedPosition(0.5f);
    ui.BuildDrawList(list);
    // Four vertices are the viewport's own quad. The list is reused, so this also shows that a
    // build starts afresh. Scrolled by 400, the item spans y 750 to 900, and the point tested
    // below would hit it if the mask did not cut it off.
    EXPECT_EQ(list.vertices.size(), 4u) << "the item scrolled out of view is not drawn";
    // It now sits above the viewport: no hit there either.
    EXPECT_FALSE(ui.events().IsScreenPointOverUI({300, 880}));
}

}  // namespace
