/*
 * Sends injected touches through a scene with a canvas and a button, and checks clicks,
 * subscriptions and the look of a press. Touches are queued first and take effect when the scene
 * runs a frame, whereas calling Click from code acts at once. A handler stays connected while its
 * Subscription token lives, so each test has to keep the token for as long as it expects clicks.
 * The fixture holds one button with a listener component; the table test builds a new scene for
 * each case.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/touch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The interface component, not the picture type of the renderer.
using engine::ui::Image;

// A component that listens to a button the way game code does: the token is its member.
class Listener : public Component {
    ENGINE_COMPONENT(Listener)
public:
    int clicks = 0;
    Subscription token;
    void Listen(Button& b) {
        // The callback captures this, so it must not outlive the listener. Keeping the token as a
        // member ties the two together: when the component goes, the connection goes with it.
        token = b.OnClick(this, [this] { ++clicks; });
    }
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* o = scene.CreateObject("button", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = {300, 150};
        // Anchors and pivot are all at the zero corner, so the button covers x from 100 to 400 and
        // y from 100 to 250. The tests rely on 200, 150 being inside and 700, 700 outside.
        rt->SetAnchoredPosition({100, 100});
        image = o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        listener = scene.CreateObject("listener")->AddComponent<Listener>();
        listener->Listen(*button);
    }
    void Tap(Vec2 down, Vec2 up) {
        // The number returned identifies the finger and must be used for its later moves and
        // release. The whole tap happens before a single frame, so a press and release between two
        // frames still has to count.
        const int f = touch.InjectDown(down);
        touch.InjectMove(f, up);
        touch.InjectUp(f);
        scene.Frame(0.016f);
    }

    // The scene comes first because the two references below are initialised from it, in this
    // order. The touch system is dereferenced without a check, so it has to exist by then.
    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Touch& touch = *scene.GetSystem<Touch>();
    Image* image = nullptr;
    Button* button = nullptr;
    Listener* listener = nullptr;
};

struct TapCase {
    const char* name;
    Vec2 down, up;
    // Runs on the finished button just before the touch, to put it into the state under test.
    std::function<void(Button&)> setup;
    int clicks;
};

const TapCase kTaps[] = {
    {"down and up inside", {200, 150}, {220, 160}, [](Button&) {}, 1},
    {"released outside", {200, 150}, {700, 700}, [](Button&) {}, 0},
    {"pressed outside, released inside", {700, 700}, {200, 150}, [](Button&) {}, 0},
    {"not interactable", {200, 150}, {200, 150}, [](Button& b) { b.interactable = false; }, 0},
    {"component disabled", {200, 150}, {200, 150}, [](Button& b) { b.SetEnabled(false); }, 0},
    {"group above not interactable",
     {200, 150},
     {200, 150},
     [](Button& b) {
         // Disables the button through its parent, the canvas, while the button's own flag stays
         // on.
         b.transform().parent()->sceneObject().AddComponent<CanvasGroup>()->interactable = false;
     },
     0},
};

TEST(ButtonTaps, ClickOncePerTapInsideWhileInteractable) {
    for (const TapCase& c : kTaps) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps one case's setup from affecting the next.
        Scene scene;
        UiSystem::Of(scene);
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* o = scene.CreateObject("button", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = {300, 150};
        rt->SetAnchoredPosition({100, 100});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        int clicks = 0;
        // The token has to be kept in a variable: discarding it would end the subscription before
        // the tap.
        Subscription s = b->OnClick(nullptr, [&] { ++clicks; });
        c.setup(*b);
        Touch& touch = *scene.GetSystem<Touch>();
        const int f = touch.InjectDown(c.down);
        touch.InjectMove(f, c.up);
        touch.InjectUp(f);
        scene.Frame(0.016f);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ButtonTest, TokenHeldByAComponentEndsWithIt) {
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(listener->clicks, 1);
    EXPECT_EQ(button->onClick().size(), 1u);
    scene.Destroy(&listener->sceneObject());
    Tap({200, 150}, {200, 150});  // listener doomed this frame: not called
    // The listener pointer is no longer usable here, so the test looks at the button's subscriber
    // count instead of the click count. The last tap shows that clicking without subscribers
    // works.
    EXPECT_EQ(button->onClick().size(), 0u) << "freed with the listener";
    Tap({200, 150}, {200, 150});
}

TEST_F(ButtonTest, ResetTokenStopsClicks) {
    listener->token.Reset();
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(listener->clicks, 0);
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton) {
    int after = 0;
    // The button is destroyed while its click is still being delivered, so delivery must not
    // depend on the button or its handler list surviving. The second handler was subscribed later
    // and proves that the rest are still reached.
    Subscription first =
        button->OnClick(nullptr, [&] { scene.DestroyImmediate(&button->sceneObject()); });
    Subscription second = button->OnClick(nullptr, [&] { ++after; });
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(after, 1) << "the click already under way reaches everyone";
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(after, 1);
    // The token outlives the button and must report that its connection has ended.
    EXPECT_FALSE(first.active());
}

TEST_F(ButtonTest, PressShowsPressedTintAndShrinksThenRecovers) {
    const int f = touch.InjectDown({200, 150});
    // Ten frames are 0.16 s, enough for the press animation to settle within the tolerance. The
    // finger stays down, so the button remains pressed.
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.016f);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->tint(), button->pressedColor);
    EXPECT_NEAR(button->GetComponent<RectTransform>()->visualScale(), 0.95f, 0.002f);
    EXPECT_EQ(button->transform().localScale(), Vec3(1, 1, 1)) << "tweens keep the Transform";
    // The on-screen rectangle follows the visual scale, 300 * 0.95 = 285, even though the
    // Transform's scale is still 1.
    const Rect pressed = button->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(pressed.width, 300 * 0.95f, 1.0f);

    touch.InjectUp(f);
    for (int i = 0; i < 20; ++i)
        scene.Frame(0.016f);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(image->tint(), button->normalColor);
    EXPECT_FLOAT_EQ(button->GetComponent<RectTransform>()->visualScale(), 1.0f);

    button->SetInteractable(false);
    // The disabled tint is checked after a single frame, without the longer wait given to the
    // press and release animations.
    scene.Frame(0.016f);
    EXPECT_EQ(image->tint(), button->disabledColor);
}

TEST_F(ButtonTest, ClickFromCodeFollowsTheSameRules) {
    button->Click();
    EXPECT_EQ(listener->clicks, 1);
    // A click from code obeys the interactable flag too, so the count stays at 1.
    button->interactable = false;
    button->Click();
    EXPECT_EQ(listener->clicks, 1);
}

}  // namespace
