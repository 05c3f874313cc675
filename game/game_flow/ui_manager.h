#pragma once
// Opens and closes full-screen windows on request through the event bus; nobody calls it
// directly. A window is the template "GUI/" + its name, instantiated under the scene object
// "Canvas" and stretched over it.
//
//   SHOW_WINDOW        [name: std::string or const char*]
//   REMOVE_WINDOW      [window: engine::SceneObject* or engine::Handle<engine::SceneObject>]
//   REMOVE_ALL_WINDOW  []
#include <vector>

#include "engine/core/scene_object.h"
#include "game/base/event_manager.h"
#include "game/base/scene_singleton.h"

class UIManager : public SceneSingleton<UIManager> {
    ENGINE_COMPONENT(UIManager)
public:
    void Awake() override;
    void OnDestroy() override;

    void onShowWindow(const EventArgs& args);
    void onRemoveWindow(const EventArgs& args);
    void onRemoveAllWindow(const EventArgs& args);

    // Open windows in opening order.
    std::vector<engine::Handle<engine::SceneObject>> m_windows;
    engine::Handle<engine::SceneObject> popupCanvas;

private:
    // Looked up again when the canvas it found went away with a scene load.
    engine::SceneObject* FindCanvas();

    std::vector<EventSubscription> subscriptions_;
};
