/*
 * Checks that interface components can be created by their type name, and that a copied interface
 * tree stands on its own. The copy test wires a toggle to images inside the same row, clones the
 * row, and follows the references in the clone. Layout runs before and after the copying, so the
 * clone comes from a placed row and is then placed itself.
 */
#include "engine/ui/ui_components.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

using engine::ui::Image;

TEST(UiComponents, RegisteredByName) {
    RegisterUiComponents();
    for (const char* name : {"RectTransform", "Canvas", "CanvasGroup", "Mask", "Image", "Text",
                             "Button", "Toggle", "ScrollView"}) {
        auto c = ComponentRegistry::Create(name);
        ASSERT_TRUE(c) << name;
        // The name must survive the round trip: what creates a component is also what it reports
        // as its type.
        EXPECT_STREQ(c->TypeName(), name);
    }
    // Confirms the concrete class as well, since a matching name alone does not prove which type
    // was built.
    EXPECT_TRUE(dynamic_cast<Image*>(ComponentRegistry::Create("Image").get()));
}

// Copies of an interface tree (pop-up windows, list rows, floating hints) keep their fields
// and point their references at their own parts.
TEST(UiComponents, CopiesKeepFieldsAndPointAtTheirOwnParts) {
    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
    SceneObject* row = scene.CreateObject("row", &canvas->transform());
    auto* rt = row->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {-96, 140};
    rt->SetAnchoredPosition({0, -200});
    auto* bg = row->AddComponent<Image>();
    bg->SetSprite("GUI/ui", "panel");
    bg->type = ImageType::Sliced;
    SceneObject* mark = scene.CreateObject("mark", &row->transform());
    auto* check = mark->AddComponent<Image>();
    auto* toggle = row->AddComponent<Toggle>();
    // One reference leads to a child and the other to a component on the row itself. Copying has
    // to redirect both; otherwise the clone would switch the original's mark.
    toggle->graphic = check;
    toggle->targetGraphic = bg;
    SceneObject* label = scene.CreateObject("label", &row->transform());
    auto* text = label->AddComponent<Text>();
    text->text = "Sound";
    text->alignment = TextAnchor::MiddleLeft;
    ui.Layout();

    SceneObject* copy = scene.Instantiate(*row, &canvas->transform());
    auto* copyToggle = copy->GetComponent<Toggle>();
    auto* copyCheck = copy->transform().Find("mark")->sceneObject().GetComponent<Image>();
    ASSERT_TRUE(copyToggle);
    // Compared by address: an image with equal fields in the original row would not pass.
    EXPECT_EQ(copyToggle->graphic.Get(), copyCheck);
    EXPECT_EQ(copyToggle->targetGraphic.Get(), copy->GetComponent<Image>());
    EXPECT_EQ(copy->GetComponent<Image>()->sprite, "panel");
    EXPECT_EQ(copy->GetComponent<Image>()->type, ImageType::Sliced);
    EXPECT_EQ(copy->transform().Find("label")->sceneObject().GetComponent<Text>()->text, "Sound");
    ui.Layout();
    auto* copyRect = copy->GetComponent<RectTransform>();
    EXPECT_EQ(copyRect->anchoredPosition(), Vec2(0, -200));
    // Both rows hang from the same parent with the same anchors, offsets and size, so the
    // rectangles must match exactly and lie on top of each other.
    EXPECT_EQ(copyRect->screenRect(), rt->screenRect());

    // The copy's toggle drives its own mark only.
    copyToggle->SetIsOn(false);
    EXPECT_FALSE(copyCheck->enabled());
    // The original's mark is still shown, so the two toggles share no state.
    EXPECT_TRUE(check->enabled());
}

}  // namespace
