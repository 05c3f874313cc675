#pragma once
// The weapon shop ("GUI/shop_ui"): the weapons in shop order, the selected one as a turning
// 3D model under its own camera with its name and two attribute bars. Selecting an owned
// weapon equips it. A weapon is first unlocked (for its gold price, by a random unlock for
// gold, or by winning its level) and then made the player's by a rewarded video.
//
//   CHANGE_WEAPON  [weapon id: int]   when an owned weapon is selected
//   SHOW_OR_HIDE   [true]             on close, so the HUD's out-of-run controls return
#include <string>
#include <vector>

#include "engine/input/event_stream.h"
#include "game/data/tables/wep_shop_cfg.h"
#include "game/game_flow/popup_base.h"

class ShopItem;

class Shop : public PopupBase {
    ENGINE_COMPONENT(Shop)
public:
    static constexpr float kFieldOfView = 60;

    engine::Handle<engine::SceneObject> closeBtn, content, UnLockBtn, RDUnLockBtn, RVBtn;
    engine::Handle<engine::SceneObject> WpNameTxt, SpeedBar, IntervalBar, Weapons, weaponCamera;
    engine::Handle<engine::SceneObject> ImageDescribe, weaponStage;

    std::vector<engine::Handle<ShopItem>> items;
    std::vector<Table::WepShopCfg> showWepShops;
    int currSelectWeaponID = 0;
    float _fieldOfView = kFieldOfView;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitShowWep();
    void InitScrollView();
    void OnSelectItem(int ID);
    void ShowAttribute();
    void OnUnLockHandler();
    void OnRDUnLockHandler();
    void OnRVHandler();
    void SetButtonEnable(engine::SceneObject* btn, bool enable);
    void ScreenAdaptation();
    void OnClose() override;

    // The weapon camera's field of view on a screen of that size: wider on screens taller
    // than 16:9, never narrower than the base.
    static float FieldOfViewFor(float base, float width, float height);
    // The vertical scroll position that shows the row of the weapon at `index` of `count`.
    static float ScrollPositionFor(int index, int count);
    // The random unlock's draw over the candidates, in list order (none when empty).
    static int DrawRandomUnlock(const std::vector<int>& candidates);

private:
    const Table::WepShopCfg* Selected() const;
    void MakeModels();
    void FitCamera();

    std::vector<engine::Subscription> clicks_;
    engine::TweenHandle speedFill_, intervalFill_;
    bool closed_ = false;
};
