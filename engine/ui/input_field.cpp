/*
 * Edits a string and mirrors it into a text component, with a caret while focused and a
 * placeholder while empty. Focus is not kept here: the scene's TextInput holds the id of the
 * focused object, and each field compares it with its own. While focused, Update drains the input
 * events into Type and Backspace, and changes to text or focus end in Refresh.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/text_input.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

constexpr float kBlinkSeconds = 0.53f;

// Length in bytes of the UTF-8 character that starts with `lead`.
size_t CharLength(unsigned char lead) {
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so that character takes two bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts as one
}

size_t CountChars(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

}  // namespace

bool InputField::Accepts(CharacterValidation rule, const std::string& current,
                         const std::string& c) {
    if (c.empty()) return false;
    const unsigned char ch = static_cast<unsigned char>(c[0]);
    if (c.size() == 1 && (ch < 0x20 || ch == 0x7F)) return false;  // control characters
    switch (rule) {
        case CharacterValidation::None:
            return true;
        case CharacterValidation::Integer:
            // A minus sign is accepted only as the first character.
            if (c == "-") return current.empty();
            return c.size() == 1 && ch >= '0' && ch <= '9';
        case CharacterValidation::Alphanumeric:
            // Characters of several bytes fail the size test, so accented letters are refused
            // under this rule.
            return c.size() == 1 && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
                                     (ch >= 'A' && ch <= 'Z'));
    }
    return false;
}

void InputField::Start() {
    // Reflect fills text_ without touching the components, so the loaded text is first shown here.
    Refresh();
}

void InputField::SetText(std::string text) {
    text_ = std::move(text);
    Refresh();
}

void InputField::Type(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // The minimum keeps a character cut off at the end of the input from reaching past it.
        const size_t len =
            std::min(CharLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string c = utf8.substr(i, len);
        i += len;
        // Counted again for each character because text_ grows in the loop; once full, the rest of
        // the input is dropped.
        if (characterLimit > 0 && CountChars(text_) >= static_cast<size_t>(characterLimit)) break;
        if (Accepts(characterValidation, text_, c)) text_ += c;
    }
    Refresh();
}

void InputField::Backspace() {
    if (text_.empty()) return;
    size_t at = text_.size() - 1;
    // Back over continuation bytes to the start of the last character.
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80)
        --at;
    text_.erase(at);
    Refresh();
}

bool InputField::isFocused() const {
    // GetSystem is used so that merely asking does not create the input system; without one, no
    // field is focused.
    const TextInput* input = scene().GetSystem<TextInput>();
    return input && input->focus() == sceneObject().Id();
}

void InputField::Focus() {
    if (!interactable || !isActiveAndEnabled()) return;
    scene().GetOrAddSystem<TextInput>().SetFocus(sceneObject().Id());
    // Restarting the blink makes the caret visible at once.
    blink_ = 0;
    Refresh();
}

void InputField::Unfocus() {
    // Without this check, disabling one field would take the focus from another.
    if (!isFocused()) return;
    scene().GetOrAddSystem<TextInput>().SetFocus({});
    Refresh();
}

void InputField::OnPointerClick(const PointerEvent&) {
    Focus();
}

void InputField::OnDisable() {
    Unfocus();
}

void InputField::Update() {
    if (!isFocused()) {
        // shownFocused_ remembers what was last drawn, so a focus lost without Unfocus still
        // removes the caret, with a single redraw.
        if (shownFocused_) Refresh();  // the focus went to another field
        return;
    }
    for (const TextEvent& e : scene().GetOrAddSystem<TextInput>().Drain()) {
        switch (e.kind) {
            case TextEvent::Kind::Text:
                Type(e.text);
                break;
            case TextEvent::Kind::Backspace:
                Backspace();
                break;
            case TextEvent::Kind::Submit:
                Unfocus();
                // Events behind the submit in this batch are not typed.
                return;
        }
    }
    blink_ += scene().time().unscaledDeltaTime;
    Refresh();
}

void InputField::Refresh() {
    const bool focused = isFocused();
    shownFocused_ = focused;
    // The caret shows in the first half of each 1.06 second cycle: visible at blink_ 0.3, hidden
    // at 0.6, visible again at 1.1.
    const bool caret = focused && std::fmod(blink_, 2 * kBlinkSeconds) < kBlinkSeconds;
    if (Text* t = textComponent.Get()) t->SetText(text_ + (caret ? "|" : ""));
    if (Text* p = placeholder.Get()) p->sceneObject().SetActive(text_.empty() && !focused);
}

}  // namespace engine::ui
