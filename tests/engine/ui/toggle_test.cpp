/*
 * Taps a toggle and sets it from code, then compares three things: its value, whether the mark is
 * shown, and the changes reported to the listener. The listener appends each report to a list, so
 * a missing, extra or misordered one shows up. Touches take effect when a frame is stepped.
 */
#include "engine/ui/toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/touch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The interface component, not the picture type of the renderer.
using engine::ui::Image;

class ToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* box = scene.CreateObject("toggle", &canvas->transform());
        auto* rt = box->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->SetAnchoredPosition({100, 100});
        box->AddComponent<Image>();
        SceneObject* mark = scene.CreateObject("Checkmark", &box->transform());
        check = mark->AddComponent<Image>();
        // The mark is a child of the box, and with this off it takes no touches meant for the
        // toggle.
        check->raycastTarget = false;
        toggle = box->AddComponent<Toggle>();
        toggle->graphic = check;
        token = toggle->OnValueChanged(nullptr, [this](bool on) { values.push_back(on); });
    }
    void Tap() {
        // The point lies 50 units in from the box's lower-left corner, and press and release fall
        // in the same frame.
        touch.InjectUp(touch.InjectDown({150, 150}));
        scene.Frame(0.016f);
    }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Touch& touch = *scene.GetSystem<Touch>();
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    Subscription token;
    std::vector<bool> values;
};

TEST_F(ToggleTest, TapFlipsTheValueReportsItAndShowsTheMark) {
    scene.Frame(0.016f);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled());
    Tap();
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());
    Tap();
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, SettingFromCodeReportsOnlyRealChanges) {
    toggle->SetIsOn(true);  // unchanged
    // The mark changes at once, but nothing is reported. The later call is then a real change from
    // false to true and gives the single entry expected.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->enabled());
    toggle->SetIsOn(true);
    EXPECT_EQ(values, (std::vector<bool>{true}));
    toggle->isOn = false;  // written directly, as a template would
    // A plain write to the field runs no setter, so the mark catches up during the next frame.
    scene.Frame(0.016f);
    EXPECT_FALSE(check->enabled());
}

TEST_F(ToggleTest, NotInteractableIgnoresTaps) {
    toggle->interactable = false;
    Tap();
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(values.empty());
}

}  // namespace
