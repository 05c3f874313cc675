/*
 * Drives text fields the way a player would. A tap gives a field the focus, text fed to the
 * TextInput system goes to the focused field, and a submit, a tap on another field or hiding the
 * field takes the focus away. Tests that feed input run a frame before they check the text and the
 * caret. The keyboard callback records the requests to show or hide the keyboard, in order.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/text_input.h"
#include "engine/input/touch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        field = Make("field", &canvas->transform(), 100);
        other = Make("other", &canvas->transform(), 400);
        input.keyboard = [this](bool show) { keyboard.push_back(show); };
        scene.Frame(0.016f);
    }
    // The fields give up the focus as the scene goes, after `keyboard` is gone.
    void TearDown() override { input.keyboard = nullptr; }
    // Fields are 300 by 80 from x 100. With y 100 and 400, a tap at (150, 130) lands on field and
    // one at (150, 430) on other.
    InputField* Make(const char* name, Transform* parent, float y) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = {300, 80};
        rt->SetAnchoredPosition({100, y});
        o->AddComponent<engine::ui::Image>();
        auto* f = o->AddComponent<InputField>();
        SceneObject* t = scene.CreateObject("Text", &o->transform());
        t->AddComponent<RectTransform>();
        f->textComponent = t->AddComponent<Text>();
        SceneObject* p = scene.CreateObject("Placeholder", &o->transform());
        p->AddComponent<RectTransform>();
        f->placeholder = p->AddComponent<Text>();
        return f;
    }
    std::string Shown(InputField* f) { return f->textComponent->text; }
    void Tap(Vec2 at) {
        touch.InjectUp(touch.InjectDown(at));
        scene.Frame(0.016f);
    }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Touch& touch = *scene.GetSystem<Touch>();
    TextInput& input = scene.GetOrAddSystem<TextInput>();
    InputField* field = nullptr;
    InputField* other = nullptr;
    std::vector<bool> keyboard;
};

TEST_F(InputFieldTest, ATapFocusesTypingEditsAndReturnEnds) {
    EXPECT_TRUE(field->placeholder->sceneObject().activeSelf());
    input.FeedText("ignored");  // nobody has the focus
    Tap({150, 130});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    EXPECT_FALSE(field->placeholder->sceneObject().activeSelf());
    input.FeedText("ab");
    input.FeedText("c");
    input.FeedBackspace();
    scene.Frame(0.016f);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(Shown(field), "ab|") << "the caret blinks after the text";
    // One long step takes the caret from its shown phase into its hidden one.
    scene.Frame(0.6f);
    EXPECT_EQ(Shown(field), "ab");
    input.FeedSubmit();
    scene.Frame(0.016f);
    EXPECT_FALSE(field->isFocused());
    // Exactly one show and one hide: typing must not ask for the keyboard again.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(Shown(field), "ab");
}

TEST_F(InputFieldTest, FocusMovesToTheFieldTapped) {
    Tap({150, 130});
    Tap({150, 430});
    // The first field loses the focus through the tap on the second, with no submit.
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(other->isFocused());
    input.FeedText("7");
    scene.Frame(0.016f);
    EXPECT_EQ(other->text(), "7");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, FiltersAndLimits) {
    struct Case {
        CharacterValidation rule;
        int limit;
        const char* typed;
        const char* want;
    };
    // An integer takes a minus at the front alone, so the second one in "-12a-3 4" is dropped. Tab
    // and 0x7f go even without a rule. The bytes c3 a9 are one character in UTF-8, so a limit of 2
    // lets four bytes through.
    for (const Case& c :
         {Case{CharacterValidation::Integer, 0, "-12a-3 4", "-1234"},
          Case{CharacterValidation::Integer, 3, "123456", "123"},
          Case{CharacterValidation::Alphanumeric, 0, "ab_C 9!", "abC9"},
          Case{CharacterValidation::None, 0, "a\tb\x7f\xc3\xa9", "ab\xc3\xa9"},
          Case{CharacterValidation::None, 2, "\xc3\xa9\xc3\xa9z", "\xc3\xa9\xc3\xa9"}}) {
        field->SetText("");
        field->characterValidation = c.rule;
        field->characterLimit = c.limit;
        field->Type(c.typed);
        EXPECT_EQ(field->text(), c.want) << c.typed;
    }
    field->SetText("a\xc3\xa9");
    field->Backspace();
    EXPECT_EQ(field->text(), "a") << "backspace removes a whole character";
    field->Backspace();
    // The field is empty by now, and one more backspace must leave it so.
    field->Backspace();
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, AHiddenFieldGivesUpTheFocus) {
    Tap({150, 130});
    ASSERT_TRUE(field->isFocused());
    field->sceneObject().SetActive(false);
    // Checked without a frame in between: the focus goes as soon as the object is made inactive.
    EXPECT_TRUE(input.focus().IsNull());
    EXPECT_EQ(keyboard.back(), false);
}

}  // namespace
