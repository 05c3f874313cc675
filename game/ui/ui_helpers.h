#pragma once
// Small helpers the screens share: named children, texts, shows, clicks and the rewarded
// video buttons.
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/input/event_stream.h"
#include "engine/ui/button.h"
#include "game/base/event_manager.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace UiHelpers {
// A descendant by name (a direct child first), or null.
engine::SceneObject* Child(const engine::SceneObject* root, std::string_view name);
engine::ui::Text* TextOf(const engine::SceneObject* root, std::string_view name);
void SetText(engine::ui::Text* text, std::string s);
void Show(engine::SceneObject* o, bool on);
bool Shown(const engine::SceneObject* o);
engine::ui::Button* ButtonOf(const engine::SceneObject* o);
void SetInteractable(engine::SceneObject* o, bool on);
// Plays "buttonClick" (when sound is on).
void PlayClick();
// Binds fn to the object's button click; empty token when there is no button.
[[nodiscard]] engine::Subscription OnClick(engine::SceneObject* o, const engine::Component* owner,
                                           std::function<void()> fn);
// A rewarded-video button: interactable while a video is ready, its "Mask" child shown when
// not. Returns whether a video is ready.
bool RefreshVideoButton(engine::SceneObject* button);
}  // namespace UiHelpers
