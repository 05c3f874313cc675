#pragma once
// The gatling ammunition offer ("GUI/weapon_ui"), opened a moment after a level entry: at
// level 2 it gives the first 200 rounds for free, at every tenth level it asks for a rewarded
// video and offers a decline. After a grant the window flies into the HUD's gatling button.
#include <optional>

#include "engine/core/math.h"
#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"

class WeaponUI : public BaseBehaviour {
    ENGINE_COMPONENT(WeaponUI)
public:
    static constexpr int kGrant = 200;

    engine::Handle<engine::SceneObject> RVBtn, ReceiveBtn, NoThanksBtn, Text_warn, currBtn;

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitUI();
    void OnClose();
    // The level number asks for a video (every tenth level) rather than giving for free.
    static bool ByVideo(int levelNumber) { return levelNumber % 10 == 0; }

private:
    // From this window's centre to a HUD child's, in the window's parent units.
    std::optional<engine::Vec3> OffsetTo(const char* hudChild) const;
    void OnReceive();
    void OnVideo();
    void OnNoThanks();

    bool closing_ = false;
    engine::Subscription rvClick_, receiveClick_, noThanksClick_;
};
