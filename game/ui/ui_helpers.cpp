/*
 * Gives the screens null-tolerant shortcuts for child lookup, texts, visibility, buttons and the
 * click sound. Lookups return null when something is missing and the setters ignore null, so calls
 * can be nested without a check at each step.
 */
#include "game/ui/ui_helpers.h"

#include "engine/ui/text.h"
#include "game/base/behaviour_extensions.h"
#include "game/game_flow/audio_manager.h"
#include "game/services/game_ad.h"

namespace UiHelpers {

engine::SceneObject* Child(const engine::SceneObject* root, std::string_view name) {
    if (!root) return nullptr;
    engine::Transform* t = TransformExtensions::GetChildByName(&root->transform(), name);
    return t ? &t->sceneObject() : nullptr;
}

engine::ui::Text* TextOf(const engine::SceneObject* root, std::string_view name) {
    engine::SceneObject* o = Child(root, name);
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
}

void SetText(engine::ui::Text* text, std::string s) {
    if (text) text->SetText(std::move(s));
}

void Show(engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Reads the object's own flag, not whether its parents are shown.
bool Shown(const engine::SceneObject* o) {
    return o && o->activeSelf();
}

engine::ui::Button* ButtonOf(const engine::SceneObject* o) {
    return o ? o->GetComponent<engine::ui::Button>() : nullptr;
}

void SetInteractable(engine::SceneObject* o, bool on) {
    if (engine::ui::Button* b = ButtonOf(o)) b->SetInteractable(on);
}

void PlayClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayNormalSound("buttonClick");
}

engine::Subscription OnClick(engine::SceneObject* o, const engine::Component* owner,
                             std::function<void()> fn) {
    engine::ui::Button* b = ButtonOf(o);
    // An empty subscription can be stored like a bound one, so callers need not ask whether the
    // button exists.
    if (!b) return {};
    return b->OnClick(owner, std::move(fn));
}

bool RefreshVideoButton(engine::SceneObject* button) {
    GameAd* ad = GameAd::Instance();
    const bool ready = ad && ad->isRewardedAdReady();
    // Readiness is returned even without a button, so the result does not depend on the screen
    // having one.
    if (!button) return ready;
    SetInteractable(button, ready);
    Show(Child(button, "Mask"), !ready);
    return ready;
}

}  // namespace UiHelpers
