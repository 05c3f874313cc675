#pragma once
// Typed text for the scene: the platform feeds what the keyboard produced (already composed
// into UTF-8, as SDL's text events deliver it) and the editing keys; the text field that has
// the focus takes them. Asking for the keyboard goes through `keyboard`, which the platform
// sets (SDL starts text input and shows the on-screen keyboard where there is one).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace engine {

struct TextEvent {
    enum class Kind { Text, Backspace, Submit } kind = Kind::Text;
    std::string text;  // for Text
};

class TextInput : public SceneSystem {
public:
    void FeedText(std::string utf8) {
        pending_.push_back({TextEvent::Kind::Text, std::move(utf8)});
    }
    void FeedBackspace() { pending_.push_back({TextEvent::Kind::Backspace, {}}); }
    void FeedSubmit() { pending_.push_back({TextEvent::Kind::Submit, {}}); }
    // The events since the last call; only the focused field should take them.
    std::vector<TextEvent> Drain() { return std::exchange(pending_, {}); }

    // The object whose field has the focus (null id: none). Focusing asks for the keyboard,
    // clearing the focus puts it away.
    void SetFocus(ObjectId owner);
    ObjectId focus() const { return focus_; }

    std::function<void(bool show)> keyboard;

private:
    std::vector<TextEvent> pending_;
    ObjectId focus_;
};

}  // namespace engine
