#pragma once
// Our own rewarded-video back-end: a full-screen "advert" drawn by the interface over
// everything, with a countdown and a close button. The reward is earned when the countdown
// ends; closing earlier earns nothing. After each video, the next one is available a few
// seconds later. A mode picks its behaviour so every branch of a caller can be driven:
//   ready     videos play and reward
//   none      no video is ever available; a show fails
//   noreward  videos play, but never report the reward
//   fail      a video is available, but every show fails
// Its look is the template `overlayTemplate` (children "Countdown" and "Placement" texts and
// a "CloseBtn" button); without one a plain overlay is built.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/input/event_stream.h"
#include "engine/platform/rewarded_ads.h"

namespace engine {

namespace ui {
class Button;
class Text;
}  // namespace ui

enum class LocalAdMode { Ready = 0, None = 1, NoReward = 2, Fail = 3 };

// "ready", "none", "noreward", "fail"; none for anything else.
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text);
const char* ToString(LocalAdMode mode);

struct LocalAdSettings {
    LocalAdMode mode = LocalAdMode::Ready;
    float countdownSeconds = 5;  // real seconds: the game stands still meanwhile
    float reloadSeconds = 3;     // until the next video is available
    std::string overlayTemplate = "GUI/advert_overlay";
};

class AdvertOverlay;

class LocalAdBackend : public RewardedAdBackend {
public:
    explicit LocalAdBackend(LocalAdSettings settings) : settings_(std::move(settings)) {}

    bool IsAvailable() const override;
    void Show(const std::string& placement) override;

    const LocalAdSettings& settings() const { return settings_; }
    bool showing() const { return showing_; }
    int shows() const { return shows_; }

    // The pieces below are called by the overlay and its clock.
    void Tick(Scene& scene, float unscaledDt);
    void CountdownEnded();
    void Closed();

private:
    enum class Note { Opened, Closed, Failed, Rewarded, Available };
    void Queue(Note note, std::string placement = {});
    void Deliver();
    void SetAvailable(bool on);

    LocalAdSettings settings_;
    bool available_ = true;
    bool showing_ = false;
    float reloadLeft_ = 0;
    int shows_ = 0;
    std::string placement_;
    std::vector<std::pair<Note, std::string>> pending_;
};

// The back-end's clock: delivers its notifications on the main thread in the frame after they
// happen and counts the time to the next video in real seconds.
class LocalAdsClock : public SceneSystem {
public:
    int Order() const override { return 50; }
    void Update(Scene& scene, float dt) override;
};

// The shown advert; removes itself when closed.
class AdvertOverlay : public Component {
    ENGINE_COMPONENT(AdvertOverlay)
public:
    void Setup(const std::string& placement, float seconds);
    void Update() override;

    ui::Button* closeButton() const;
    bool countdownDone() const { return left_ <= 0; }
    float secondsLeft() const { return left_; }
    // Builds the overlay for the current scene: the template's, or a plain one.
    static AdvertOverlay* Create(Scene& scene, const std::string& templatePath);

private:
    void RefreshText();
    void OnClose();

    Handle<ui::Text> countdown_;
    Handle<ui::Button> close_;
    float left_ = 0;
    bool ended_ = false;
    bool closed_ = false;
    Subscription closeClick_;
};

}  // namespace engine
