/*
 * Turns window events into scene objects. Awake subscribes three handlers to the event bus and
 * OnDestroy drops them. Showing a window instantiates its template, stretches it and appends a
 * handle to `m_windows`; the two removal handlers work from that list, so they close only windows
 * opened here.
 */
#include "game/game_flow/ui_manager.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/base/events.h"
#include "game/game_flow/popup_base.h"
#include "game/base/res_manager.h"

namespace {

// Returns false and leaves `out` untouched when the event carries no readable name.
bool TextArg(const EventArgs& args, std::string& out) {
    const auto e = Events::ReadShowWindow(args);
    if (e) out = e->name;
    return e.has_value();
}

// Gives nullptr both for an unreadable argument and for an event whose window is null, so the
// caller needs one test.
engine::SceneObject* ObjectArg(const EventArgs& args) {
    const auto e = Events::ReadRemoveWindow(args);
    return e ? e->window : nullptr;
}

}  // namespace

void UIManager::Awake() {
    SceneSingleton<UIManager>::Awake();
    // An instance that the base class has marked for destruction must not subscribe, or it would
    // answer the same events as the surviving one.
    if (isDestroying()) return;
    popupCanvas = scene().Find("Canvas");
    subscriptions_.emplace_back(CTEventType::SHOW_WINDOW, CallBack(this, &UIManager::onShowWindow));
    subscriptions_.emplace_back(CTEventType::REMOVE_WINDOW,
                                CallBack(this, &UIManager::onRemoveWindow));
    subscriptions_.emplace_back(CTEventType::REMOVE_ALL_WINDOW,
                                CallBack(this, &UIManager::onRemoveAllWindow));
}

void UIManager::OnDestroy() {
    // The tokens unsubscribe only while the bus still exists.
    subscriptions_.clear();
    SceneSingleton<UIManager>::OnDestroy();
}

engine::SceneObject* UIManager::FindCanvas() {
    // The handle becomes empty when its canvas is destroyed, which triggers a new search by name.
    if (!popupCanvas) popupCanvas = scene().Find("Canvas");
    return popupCanvas.Get();
}

void UIManager::onShowWindow(const EventArgs& args) {
    std::string name;
    if (!TextArg(args, name)) {
        engine::Log("UIManager: SHOW_WINDOW needs a window name as argument 0");
        return;
    }
    // Names come from code, but never let one reach outside "GUI/".
    if (name.find_first_of("/\\.") != std::string::npos) {
        engine::Log("UIManager: window name \"" + name + "\" is not a plain name");
        return;
    }
    engine::TemplatePtr tpl = ResManager::LoadTemplate("GUI/" + name);
    // The template must also carry the requested name itself; if it does not, the request ends
    // here without a window.
    if (!tpl || tpl->name() != name) return;

    engine::SceneObject* canvas = FindCanvas();
    if (!canvas)
        engine::Log("UIManager: no scene object named \"Canvas\"; window " + name +
                    " opens at the scene root");
    engine::SceneObject* window =
        tpl->Instantiate(scene(), canvas ? &canvas->transform() : nullptr);
    if (!window) return;
    window->SetName(name);

    engine::Transform& t = window->transform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    auto& rect = engine::ui::EnsureRectTransform(*window);
    rect.SetAnchoredPosition({0.5f, 0.5f});
    using engine::ui::RectEdge;
    // Each call sets the inset and the size along one axis to zero. The anchors are spread to the
    // corners afterwards, because placing against an edge also moves the anchors; with no size
    // left over, the window then matches its parent.
    for (RectEdge edge : {RectEdge::Top, RectEdge::Right, RectEdge::Bottom, RectEdge::Left})
        rect.SetInsetAndSizeFromParentEdge(edge, 0, 0);
    rect.SetAnchors({0, 0}, {1, 1});

    if (auto* popup = window->GetComponent<PopupBase>(); popup && popup->isPopUpEffect)
        popup->PopUpEffect();
    m_windows.emplace_back(window);
}

void UIManager::onRemoveWindow(const EventArgs& args) {
    engine::SceneObject* target = ObjectArg(args);
    if (!target) return;
    // Runs from the back, so an erase does not shift entries still to be visited. An object that
    // is not in the list is left alone.
    for (size_t i = m_windows.size(); i-- > 0;) {
        if (m_windows[i].Get() != target) continue;
        scene().Destroy(target);
        m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void UIManager::onRemoveAllWindow(const EventArgs& /*args*/) {
    for (size_t i = m_windows.size(); i-- > 0;) {
        // A window that was already destroyed elsewhere has an empty handle; its entry is just
        // dropped.
        if (engine::SceneObject* window = m_windows[i].Get()) scene().Destroy(window);
        m_windows.pop_back();
    }
}
