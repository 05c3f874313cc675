#pragma once
// The win window ("GUI/victory_ui"): pays 300 gold (1000 on every fifth level) plus the gold
// collected during the run, offers a multiplier by rewarded video picked by a sweeping arrow,
// hands out the weapon that unlocks at this level, advances the saved level at once, and
// starts the next run once the gold is collected.
#include "engine/anim/tween.h"
#include "engine/input/event_stream.h"
#include "engine/ui/button.h"
#include "game/base/base_behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class Settle : public BaseBehaviour {
    ENGINE_COMPONENT(Settle)
public:
    engine::Handle<engine::SceneObject> ImagePrize;
    engine::Handle<engine::SceneObject> ImageArrow;
    engine::Handle<engine::SceneObject> GetAdBtn;
    engine::Handle<engine::SceneObject> GetGoldBtn;
    engine::Handle<engine::SceneObject> user;
    engine::Handle<engine::SceneObject> ImageLevel;
    engine::Handle<engine::SceneObject> PrizeGun;
    engine::Handle<engine::SceneObject> NextBtn;
    engine::Handle<engine::SceneObject> GetBtn;

    int passGold = 300;
    engine::SequenceHandle arrowSeq;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void initUI();
    void GetGold(int doubleNum);
    void ShowGoldPrize();
    void ShowGunPrize();
    void PlayGoldEffect(float gold);
    // The multiplier under the arrow: 5 within 60 of the middle, 3 within 180, else 2.
    int GetDoubleNum() const;
    static int DoubleNumAt(float arrowX);

    // The level number just won (1-based).
    int levelNumber() const { return levelNumber_; }

private:
    void OnGetGoldClick();
    void OnGetAdClick();
    void OnGetWeaponClick();
    void OnNextClick();
    void PopIn(engine::SceneObject* button);
    void Pulse(engine::Transform* t);
    void RefreshVideoButton(engine::SceneObject* button);
    static bool VideoReady();
    static void SetButtonEnabled(engine::SceneObject* button, bool on);

    int levelNumber_ = 1;
    bool paying_ = false;
    engine::Subscription goldClick_, adClick_, weaponClick_, nextClick_;
};
