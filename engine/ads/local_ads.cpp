/*
 * Simulates a rewarded video advert inside the game. Show puts an overlay in the current scene,
 * the overlay counts down and reports back through CountdownEnded and Closed, and the back-end
 * turns each step into a queued note. Nothing is reported to RewardedAds on the spot: the clock
 * system calls Tick, which delivers the notes in the order they were queued and then runs the
 * reload timer. The flags showing_ and available_ together decide whether another video can start.
 */
#include "engine/ads/local_ads.h"

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Indexed by the numeric value of LocalAdMode, so the order must match the enum. ParseLocalAdMode
// and ToString both use the count 4, which has to change with this table.
constexpr const char* kModeNames[] = {"ready", "none", "noreward", "fail"};

// Null when the installed back-end is of another type, so callers test the result before using it.
LocalAdBackend* Local() {
    return dynamic_cast<LocalAdBackend*>(RewardedAds::Instance().backend());
}

// Depth-first search below the root, which is not tested itself. A child is checked before its own
// descendants, and the first match wins when names repeat.
Transform* FindNamed(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->sceneObject().name() == name) return child;
        if (Transform* t = FindNamed(*child, name)) return t;
    }
    return nullptr;
}

template <class T>
T* NamedComponent(SceneObject& root, std::string_view name) {
    Transform* t = FindNamed(root.transform(), name);
    return t ? t->sceneObject().GetComponent<T>() : nullptr;
}

SceneObject* Stretched(Scene& scene, const char* name, Transform* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    auto& rect = ui::EnsureRectTransform(*o);
    // Anchors on opposite corners with a zero sizeDelta make the rectangle exactly as large as its
    // parent.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.sizeDelta = {0, 0};
    return o;
}

// The overlay without a template: a dark screen, a caption, the countdown and a close button.
SceneObject* BuildPlain(Scene& scene) {
    SceneObject* root = Stretched(scene, "advert_overlay", nullptr);
    root->AddComponent<ui::Image>()->color = {0.05f, 0.05f, 0.08f, 0.96f};
    SceneObject* caption = Stretched(scene, "Placement", &root->transform());
    caption->AddComponent<ui::Text>()->fontSize = 64;
    SceneObject* count = Stretched(scene, "Countdown", &root->transform());
    auto* countRect = count->GetComponent<ui::RectTransform>();
    // Caption and countdown both fill the screen, so this offset keeps one text from being drawn
    // over the other.
    countRect->SetAnchoredPosition({0, -160});
    count->AddComponent<ui::Text>()->fontSize = 72;
    SceneObject* close = scene.CreateObject("CloseBtn", &root->transform());
    auto& closeRect = ui::EnsureRectTransform(*close);
    // Anchor and pivot share the same corner, so the button keeps its 48-unit inset from both
    // edges at any screen size.
    closeRect.SetAnchors({1, 1}, {1, 1});
    closeRect.pivot = {1, 1};
    closeRect.SetAnchoredPosition({-48, -48});
    closeRect.sizeDelta = {140, 140};
    close->AddComponent<ui::Image>()->color = {0.85f, 0.25f, 0.3f, 1};
    close->AddComponent<ui::Button>();
    SceneObject* x = Stretched(scene, "Label", &close->transform());
    auto* xt = x->AddComponent<ui::Text>();
    xt->text = "X";
    xt->fontSize = 80;
    // The label covers the whole button; leaving it out of hit tests lets the press land on the
    // button itself.
    xt->raycastTarget = false;
    return root;
}

}  // namespace

std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text) {
    for (int i = 0; i < 4; ++i)
        if (text == kModeNames[i]) return static_cast<LocalAdMode>(i);
    return std::nullopt;
}

const char* ToString(LocalAdMode mode) {
    const int i = static_cast<int>(mode);
    // A value outside the table falls back to "ready" instead of reading past the array.
    return i >= 0 && i < 4 ? kModeNames[i] : "ready";
}

bool LocalAdBackend::IsAvailable() const {
    // Fail mode still counts as available here; Show is where it is refused.
    return settings_.mode != LocalAdMode::None && available_ && !showing_;
}

void LocalAdBackend::Show(const std::string& placement) {
    Scene* scene = Scene::Current();
    // The clock is added before the checks because a refused show also queues a note, and only
    // Tick delivers it.
    if (scene) scene->GetOrAddSystem<LocalAdsClock>();
    if (!IsAvailable() || settings_.mode == LocalAdMode::Fail || !scene) {
        Queue(Note::Failed, placement);
        return;
    }
    AdvertOverlay* overlay = AdvertOverlay::Create(*scene, settings_.overlayTemplate);
    overlay->Setup(placement, settings_.countdownSeconds);
    ++shows_;
    showing_ = true;
    placement_ = placement;
    // Queues the availability change ahead of Opened, so listeners hear that no further video is
    // ready before they hear that this one opened.
    SetAvailable(false);
    Queue(Note::Opened, placement);
}

void LocalAdBackend::CountdownEnded() {
    // Runs while the overlay is still open, so Rewarded is queued ahead of the Closed note of the
    // same video.
    if (showing_ && settings_.mode == LocalAdMode::Ready) Queue(Note::Rewarded, placement_);
}

void LocalAdBackend::Closed() {
    // Only the first close of a video counts; a repeat would restart the reload time and report
    // Closed twice.
    if (!showing_) return;
    showing_ = false;
    reloadLeft_ = settings_.reloadSeconds;
    Queue(Note::Closed, placement_);
}

void LocalAdBackend::Tick(Scene& scene, float unscaledDt) {
    // Delivery comes before the timer, so a note queued below waits for the next tick. With 3
    // seconds to reload and ticks of 0.5, the sixth tick makes the video available and the seventh
    // reports it.
    Deliver();
    if (!showing_ && !available_) {
        reloadLeft_ -= unscaledDt;
        if (reloadLeft_ <= 0) SetAvailable(true);
    }
}

void LocalAdBackend::SetAvailable(bool on) {
    // Only a real change queues a note, so repeated calls with the same value stay silent.
    if (available_ == on) return;
    available_ = on;
    Queue(Note::Available);
}

void LocalAdBackend::Queue(Note note, std::string placement) {
    pending_.emplace_back(note, std::move(placement));
}

void LocalAdBackend::Deliver() {
    // A listener may show the next video from inside a notification: take the batch first.
    auto batch = std::move(pending_);
    // A moved-from vector has no guaranteed contents; clearing it ensures that notes queued by
    // listeners start a fresh batch.
    pending_.clear();
    auto& hub = RewardedAds::Instance();
    for (const auto& [note, placement] : batch) {
        switch (note) {
            case Note::Opened:
                hub.NotifyOpened(placement);
                break;
            case Note::Closed:
                hub.NotifyClosed(placement);
                break;
            case Note::Failed:
                hub.NotifyFailedToShow(placement);
                break;
            case Note::Rewarded:
                hub.NotifyRewarded(placement);
                break;
            case Note::Available:
                // The state is read at delivery, not when the note was queued, so the listener
                // gets the current answer.
                hub.NotifyAvailabilityChanged(IsAvailable());
                break;
        }
    }
}

void LocalAdsClock::Update(Scene& scene, float dt) {
    // Uses the scene's unscaled time instead of dt, so the reload goes on while game time is
    // stopped.
    if (LocalAdBackend* backend = Local()) backend->Tick(scene, scene.time().unscaledDeltaTime);
}

AdvertOverlay* AdvertOverlay::Create(Scene& scene, const std::string& templatePath) {
    SceneObject* root = nullptr;
    if (!templatePath.empty()) {
        if (TemplatePtr t = Resources::LoadTemplate(templatePath)) root = t->Instantiate(scene);
    }
    // Covers an empty path as well as a template that did not load or instantiate.
    if (!root) root = BuildPlain(scene);
    // A template that brings its own Canvas keeps its own sort order and scaling.
    if (!root->GetComponent<ui::Canvas>()) {
        auto* canvas = root->AddComponent<ui::Canvas>();
        canvas->sortOrder = 30000;  // over every window
        canvas->matchWidthOrHeight = 0.5f;
    }
    // The overlay has to survive a scene load: showing_ is cleared only by Closed, so losing the
    // overlay without OnClose would leave the back-end unavailable.
    scene.DontDestroyOnLoad(root);
    return root->AddComponent<AdvertOverlay>();
}

void AdvertOverlay::Setup(const std::string& placement, float seconds) {
    SceneObject& root = sceneObject();
    // Children are looked up by name and may be absent from a template; each use checks for null.
    countdown_ = NamedComponent<ui::Text>(root, "Countdown");
    close_ = NamedComponent<ui::Button>(root, "CloseBtn");
    if (ui::Text* caption = NamedComponent<ui::Text>(root, "Placement"))
        caption->SetText("ADVERT  " + placement);
    if (ui::Button* close = close_.Get()) closeClick_ = close->OnClick(this, [this] { OnClose(); });
    left_ = seconds;
    RefreshText();
}

ui::Button* AdvertOverlay::closeButton() const {
    return close_.Get();
}

void AdvertOverlay::Update() {
    if (closed_) return;
    if (!ended_) {
        left_ -= scene().time().unscaledDeltaTime;
        if (left_ <= 0) {
            left_ = 0;
            // Latches the end of the countdown, so CountdownEnded is called once per overlay.
            ended_ = true;
            if (LocalAdBackend* backend = Local()) backend->CountdownEnded();
        }
    }
    RefreshText();
}

void AdvertOverlay::RefreshText() {
    ui::Text* text = countdown_.Get();
    if (!text) return;
    if (!ended_) {
        // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1.
        text->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left_))));
        return;
    }
    const LocalAdBackend* backend = Local();
    // The same mode test as in CountdownEnded, so the text agrees with what is reported.
    const bool rewards = backend && backend->settings().mode == LocalAdMode::Ready;
    text->SetText(rewards ? "Reward earned!" : "No reward");
}

void AdvertOverlay::OnClose() {
    if (closed_) return;
    // Set before anything else so that a second click does nothing and Update stops counting.
    // Closing early therefore never reaches CountdownEnded.
    closed_ = true;
    if (LocalAdBackend* backend = Local()) backend->Closed();
    scene().Destroy(&sceneObject());
}

}  // namespace engine
