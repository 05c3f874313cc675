#pragma once
// The settings drawer behind the gear button: sound and haptics switches (saved), a restart
// of the current level, and the privacy page (the level-select panel on tester builds). It
// folds away when the game view is touched, when a result window opens, or on the gear.
//
//   SETUP_CLOSE  []   closes an open drawer
#include <vector>

#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"
#include "game/base/event_manager.h"

class SetUp : public BaseBehaviour {
    ENGINE_COMPONENT(SetUp)
public:
    static constexpr float kSlide = 380;       // drawer travel
    static constexpr float kOpenHeight = 412;  // background height when open
    static constexpr float kClosedHeight = 76;

    engine::Handle<engine::SceneObject> VibrationBtn;
    engine::Handle<engine::SceneObject> AudioBtn;
    engine::Handle<engine::SceneObject> RefreshBtn;
    engine::Handle<engine::SceneObject> SetUpBtn;
    engine::Handle<engine::SceneObject> ImageDrawer;
    engine::Handle<engine::SceneObject> ImageBg;
    engine::Handle<engine::SceneObject> PrivaceBtn;
    bool isOpenDrawer = false;
    bool optCompleted = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitLisenter();
    void Init();
    void SetDrawerState();
    void OnSetUpClose(const EventArgs& args);

private:
    std::vector<EventSubscription> subscriptions_;
    std::vector<engine::Subscription> clicks_;
};
