#pragma once
// The in-game HUD ("GUI/main_ui" under "Canvas"), made once on the first level entry and kept
// while the game scene lives: gold counter, level label, shop button, settings drawer, level
// progress strip, the gatling video button with its ammunition counter, the pulsing guide
// finger before the first touch, floating gold hints over the level and the boss warning.
//
//   HINT_NUMBER            [world position: engine::Vec3, amount: int]
//   HIDE_LEVEL             []
//   START_GAME             []
//   SHOW_OR_HIDE           [visible: bool]
//   BOSS_WARN_SHOW         []
//   GATLING_BULLET_NUMBER  []
#include <vector>

#include "engine/anim/tween.h"
#include "engine/input/event_stream.h"
#include "engine/render/material.h"
#include "game/base/event_manager.h"
#include "game/game_flow/hud.h"

class LevelProgress;

class MainUI : public Hud {
    ENGINE_COMPONENT(MainUI)
public:
    static constexpr int kGatlingGrant = 200;

    engine::Handle<engine::SceneObject> user;
    engine::Handle<engine::SceneObject> guide;
    engine::Handle<engine::SceneObject> LevelText;
    engine::Handle<engine::SceneObject> ImageLevel;
    engine::Handle<engine::SceneObject> shopBtn;
    engine::Handle<engine::SceneObject> videoAwardBtn;
    engine::Handle<engine::SceneObject> gatlingBtn;
    engine::Handle<engine::SceneObject> Hint;
    engine::Handle<engine::SceneObject> ImageBossWarn;
    engine::Handle<engine::SceneObject> setup;
    engine::Handle<LevelProgress> levelProgress;
    engine::MaterialPtr grayMat;
    engine::SequenceHandle guideSeq;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Init() override;
    void InitEventListener();
    void ShowGuide();
    void ShowAndHideUI(bool isShow);
    void ShowGatlingBtn(float time) override;

    void OnHintNumber(const EventArgs& args);
    void OnHideLevel(const EventArgs& args);
    void OnStartGame(const EventArgs& args);
    void OnShowOrHide(const EventArgs& args);
    void OnBossWarnShow(const EventArgs& args);
    void OnGatlingBulletNumber(const EventArgs& args);

    // The gatling video button shows on this level (see the rule in the .cpp).
    static bool GatlingButtonAllowed();

private:
    void OnVideoAwardClick();
    void GrantGatling();

    std::vector<EventSubscription> subscriptions_;
    std::vector<engine::Subscription> clicks_;
    engine::SequenceHandle bossSeq_;
    engine::MaterialPtr grayCopy_;
};
