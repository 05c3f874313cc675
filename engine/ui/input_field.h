#pragma once
// A one-line text field: a press gives it the focus (and asks for the keyboard); typed text
// passes its character filter and length limit; backspace removes the last character; the
// return key or focus on another field ends the editing. While focused a caret blinks after
// the text; empty and unfocused, the placeholder shows instead.
#include <string>

#include "engine/core/component.h"
#include "engine/input/event_stream.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class Text;

enum class CharacterValidation { None = 0, Integer = 1, Alphanumeric = 2 };

class InputField : public Component, public PointerHandler {
    ENGINE_COMPONENT(InputField)
public:
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    CharacterValidation characterValidation = CharacterValidation::None;
    int characterLimit = 0;  // 0: no limit (in characters)
    bool interactable = true;

    void Reflect(FieldVisitor& v) override {
        v.Field("textComponent", textComponent);
        v.Field("placeholder", placeholder);
        v.Field("characterValidation", characterValidation);
        v.Field("characterLimit", characterLimit);
        v.Field("interactable", interactable);
        v.Field("text", text_);
    }
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEvent& e) override;

    const std::string& text() const { return text_; }
    // Sets the text as given (no filter), e.g. to clear the field.
    void SetText(std::string text);
    // Types as the keyboard would: each character through the filter and the limit.
    void Type(const std::string& utf8);
    void Backspace();
    void Focus();
    void Unfocus();
    bool isFocused() const;

    // Whether `c` (one UTF-8 character) may be appended to `current` under `rule`.
    static bool Accepts(CharacterValidation rule, const std::string& current, const std::string& c);

private:
    void Refresh();
    std::string text_;
    float blink_ = 0;
    bool shownFocused_ = false;
};

}  // namespace engine::ui
