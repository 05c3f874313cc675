/*
 * Turns "press this button" into a screen point, for the advert, fail and win windows and for
 * other callers through ReadyTap. Each tap function finds its window, picks a button in order of
 * preference and passes it to TapIfReady, which checks that it can be pressed and then measures
 * its centre. No state is kept: the caller remembers whether a video was tried and passes it in as
 * videoTried.
 */
#include "app/bot_window.h"

#include "engine/ads/local_ads.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ui/fail.h"
#include "game/ui/settle.h"

namespace BotWindow {
namespace {

// Shown, pressable and at full size up to the window (a pop-in or panel grow has ended).
bool Ready(const engine::SceneObject* o, const engine::Transform* window) {
    if (!o || !o->activeInHierarchy()) return false;
    const auto* button = o->GetComponent<engine::ui::Button>();
    if (!button || !button->IsInteractable()) return false;
    // Any parent still growing shrinks the button too, so each one below the window is checked.
    // The window's own scale is not looked at, and 0.999 leaves room for rounding at the end of a
    // tween.
    for (const engine::Transform* t = &o->transform(); t && t != window; t = t->parent()) {
        if (t->localScale().x < 0.999f) return false;
    }
    return true;
}

std::optional<engine::Vec2> Centre(engine::Scene& scene, const engine::SceneObject* o) {
    // Layout runs first so that the rectangle read below is up to date. A rectangle at x 100 with
    // width 40 gives x 120.
    engine::ui::UiSystem::Of(scene).Layout();
    const auto* rect = o->GetComponent<engine::ui::RectTransform>();
    if (!rect || !rect->laidOut()) return std::nullopt;
    const engine::ui::Rect r = rect->screenRect();
    return engine::Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

std::optional<engine::Vec2> TapIfReady(engine::Scene& scene, const engine::SceneObject* o,
                                       const engine::Transform* window) {
    if (!Ready(o, window)) return std::nullopt;
    return Centre(scene, o);
}

}  // namespace

std::optional<engine::Vec2> ReadyTap(engine::Scene& scene, const engine::SceneObject* button,
                                     const engine::Transform* window) {
    return TapIfReady(scene, button, window);
}

bool AdvertShown(engine::Scene& scene) {
    return scene.FindObjectOfType<engine::AdvertOverlay>() != nullptr;
}

// An empty result covers both no advert and one that cannot be closed yet; AdvertShown tells the
// two apart.
std::optional<engine::Vec2> AdvertTap(engine::Scene& scene) {
    auto* overlay = scene.FindObjectOfType<engine::AdvertOverlay>();
    if (!overlay || !overlay->countdownDone() || !overlay->closeButton()) return std::nullopt;
    return TapIfReady(scene, &overlay->closeButton()->sceneObject(), &overlay->transform());
}

bool FailOpen(engine::Scene& scene) {
    return scene.FindObjectOfType<Fail>() != nullptr;
}

std::optional<engine::Vec2> FailTap(engine::Scene& scene, bool videoTried, bool& tookVideo) {
    // Cleared before any return, so it is true only when the returned tap is the video's.
    tookVideo = false;
    Fail* fail = scene.FindObjectOfType<Fail>();
    if (!fail) return std::nullopt;
    if (!videoTried) {
        if (auto tap = TapIfReady(scene, fail->resurrectBtn.Get(), &fail->transform())) {
            tookVideo = true;
            return tap;
        }
    }
    // Also reached when the video was not tried but its button is not ready: there is no waiting
    // for it here.
    return TapIfReady(scene, fail->NoThankBtn.Get(), &fail->transform());
}

bool IsOpen(engine::Scene& scene) {
    return scene.FindObjectOfType<Settle>() != nullptr;
}

std::optional<engine::Vec2> NextTap(engine::Scene& scene, bool videoTried, bool& tookVideo) {
    tookVideo = false;
    Settle* settle = scene.FindObjectOfType<Settle>();
    if (!settle) return std::nullopt;
    // Without arrowSeq the multiplier button is not considered, even if it could be pressed.
    if (!videoTried && settle->arrowSeq) {
        if (auto tap = TapIfReady(scene, settle->GetAdBtn.Get(), &settle->transform())) {
            tookVideo = true;
            return tap;
        }
    }
    // The first ready button wins, so NextBtn goes before GetGoldBtn when both can be pressed.
    for (const engine::SceneObject* o : {settle->NextBtn.Get(), settle->GetGoldBtn.Get()}) {
        if (auto tap = TapIfReady(scene, o, &settle->transform())) return tap;
    }
    return std::nullopt;
}

}  // namespace BotWindow
