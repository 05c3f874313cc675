/*
 * Runs the weapon shop: a grid of cells, a turning 3D model of the chosen weapon and buttons that
 * change its state. Awake builds the hidden models, then Start collects the weapons to show, fills
 * the cells and selects one. A weapon has two separate states, unlocked (bought with gold here)
 * and obtained (by video here), and selecting an obtained one equips it. Each purchase writes to
 * DataManager and then calls InitScrollView and ShowAttribute, which redraw from the stored
 * states. Update keeps the camera's picture inside the window's stage.
 */
#include "game/ui/shop.h"

#include <algorithm>

#include "engine/anim/tween_engine.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/util.h"
#include "game/services/game_ad.h"
#include "game/services/placement_name.h"
#include "game/ui/shop_item.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;
using engine::Vec3;

namespace {

// The models and their camera stand far below the level, where no other camera looks.
constexpr Vec3 kStagePosition{0, -5000, 0};
// A full turn takes nine seconds.
constexpr float kTurnDegreesPerSecond = 40;

// Animates a bar to a target held within 0 to 1. The caller's handle remembers the last tween of
// that bar, which is killed first so that quick changes of selection do not leave two tweens
// writing one value. The new tween starts from the present fill, so the bar does not jump.
void SetFill(engine::SceneObject* bar, float to, std::vector<engine::TweenHandle>& list,
             engine::TweenHandle& handle) {
    auto* img = bar ? bar->GetComponent<engine::ui::Image>() : nullptr;
    if (!img) return;
    handle.Kill();
    engine::Handle<engine::ui::Image> h(img);
    handle = engine::TweenEngine::Of(bar->scene())
                 .To([h] { return h ? h->fillAmount : 0.0f; },
                     [h](float v) {
                         if (h) h->SetFillAmount(v);
                     },
                     std::clamp(to, 0.0f, 1.0f), 1.0f)
                 .SetTarget(bar)
                 .SetEase(engine::Ease::InOutSine);
    list.push_back(handle);
}

}  // namespace

// Widens the view on screens taller than 16:9 by half of the extra ratio. At 1080 by 2400 the
// ratio is 2.222, the excess 0.444 and the factor 1.222; at 16:9 or wider the base is kept. A size
// that is zero or negative also returns the base, which avoids dividing by zero.
float Shop::FieldOfViewFor(float base, float width, float height) {
    if (width <= 0 || height <= 0) return base;
    return base * std::max(1.0f, (height / width - 1.7777778f) * 0.5f + 1.0f);
}

float Shop::ScrollPositionFor(int index, int count) {
    // With ten weapons, index 9 gives row 3 of 3, and 4 / 4 makes the position 0, the bottom.
    // Index 4 gives 2 / 4, which is 0 in whole numbers, so the position is 1, the top.
    const int row = index / 3;
    const int rows = count / 3;
    // Whole numbers, as the list is laid out in whole rows: the top unless the weapon sits in
    // the last, partly filled row.
    return static_cast<float>(1 - ((row + 1) / (rows + 1)));
}

// Returns one of the given ids, or 0 when there are none. OnRDUnLockHandler leaves before that
// case can arise.
int Shop::DrawRandomUnlock(const std::vector<int>& candidates) {
    if (candidates.empty()) return 0;
    const std::vector<int> shuffled = Util::ListRandom(candidates);
    const int count = static_cast<int>(shuffled.size());
    const int at = count <= 1 ? 0 : engine::GlobalRandom().Range(0, count - 1);
    return shuffled[static_cast<size_t>(at)];
}

void Shop::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    closeBtn = Child(root, "CloseBtn");
    content = Child(root, "Content");
    UnLockBtn = Child(root, "UnLockBtn");
    RDUnLockBtn = Child(root, "RDUnLockBtn");
    RVBtn = Child(root, "RVBtn");
    WpNameTxt = Child(root, "WpNameTxt");
    SpeedBar = Child(root, "SpeedBar");
    IntervalBar = Child(root, "IntervalBar");
    Weapons = Child(root, "Weapons");
    weaponCamera = Child(root, "weaponCamera");
    ImageDescribe = Child(root, "ImageDescribe");
    weaponStage = Child(root, "WeaponStage");
    // This has to follow the lookups: it moves Weapons and weaponCamera out of the window, after
    // which a search from the root would no longer reach them.
    MakeModels();
}

void Shop::MakeModels() {
    // The 3D view lives outside the interface: out of the canvas, far below the level.
    for (engine::SceneObject* o : {Weapons.Get(), weaponCamera.Get()}) {
        if (!o) continue;
        o->transform().SetParent(nullptr, false);
    }
    if (engine::SceneObject* w = Weapons.Get()) {
        w->transform().SetPosition(kStagePosition);
        DataManager* data = DataManager::Instance();
        const int layer = engine::Layers::NameToLayer("FirstPersonWeapon");
        if (data) {
            for (const Table::WepShopCfg& row : data->GetAllWeaponInfo()) {
                const std::string name = "Weapon_" + std::to_string(row.id);
                engine::TemplatePtr tpl = ResManager::LoadTemplate("Weapons/" + name);
                // A weapon without a template gets no model but can still be listed and bought.
                if (!tpl) continue;
                engine::SceneObject* model = tpl->Instantiate(scene(), &w->transform());
                if (!model) continue;
                // ShowAttribute picks the model to show by this exact name, so both places must
                // build it alike.
                model->SetName(name);
                model->transform().SetLocalPosition({0, 0, 0});
                model->transform().SetLocalRotation(engine::Quat::Identity());
                if (layer >= 0) {
                    // Walks the whole model with a stack of its own and puts every part on the
                    // layer that the shop camera draws. If the layer name is unknown, models and
                    // camera both keep the settings they came with.
                    std::vector<engine::Transform*> stack{&model->transform()};
                    while (!stack.empty()) {
                        engine::Transform* t = stack.back();
                        stack.pop_back();
                        t->sceneObject().SetLayer(layer);
                        for (engine::Transform* c : t->children())
                            stack.push_back(c);
                    }
                }
                // Models start hidden; ShowAttribute switches on the one that is selected.
                model->SetActive(false);
            }
        }
    }
    if (engine::SceneObject* c = weaponCamera.Get()) {
        // The camera stands 0.72 to the side and 0.1 above the models and looks back at them
        // slightly downwards. Over that distance the view drops by about 0.086, so it passes just
        // above their origin.
        c->transform().SetPosition(kStagePosition + Vec3{0.72f, 0.1f, 0.0f});
        c->transform().SetRotation(engine::Quat::LookRotation(Vec3{-1, -0.12f, 0}, {0, 1, 0}));
        if (auto* cam = c->GetComponent<engine::Camera>()) {
            const int layer = engine::Layers::NameToLayer("FirstPersonWeapon");
            // The mask has a single bit set, for example 256 for layer 8, so the camera draws the
            // weapon layer and nothing else.
            if (layer >= 0) cam->cullingMask = 1 << layer;
        }
    }
}

void Shop::Start() {
    PopupBase::Start();
    clicks_.push_back(OnClick(closeBtn.Get(), this, [this] { OnClose(); }));
    clicks_.push_back(OnClick(UnLockBtn.Get(), this, [this] { OnUnLockHandler(); }));
    clicks_.push_back(OnClick(RDUnLockBtn.Get(), this, [this] { OnRDUnLockHandler(); }));
    clicks_.push_back(OnClick(RVBtn.Get(), this, [this] { OnRVHandler(); }));
    // The order matters: the cells are filled from the list made here, and OnSelectItem can only
    // mark items that InitScrollView has created.
    InitShowWep();
    InitScrollView();
    DataManager* data = DataManager::Instance();
    if (data) {
        // A prize left by the win window is selected first, otherwise the weapon in use. Clearing
        // it afterwards makes the next opening start from the weapon in use.
        OnSelectItem(data->PrizeWeaponId != 0 ? data->PrizeWeaponId : data->UseWeaponID());
        data->PrizeWeaponId = 0;
    }
    // Stays -1 when the selected weapon is not listed. ScrollPositionFor then treats it as the
    // first row, because -1 / 3 is 0 in whole numbers.
    int index = -1;
    for (size_t i = 0; i < showWepShops.size(); ++i)
        if (showWepShops[i].id == currSelectWeaponID) index = static_cast<int>(i);
    if (auto* scroll = sceneObject().GetComponentInChildren<engine::ui::ScrollView>(true))
        scroll->SetVerticalNormalizedPosition(
            ScrollPositionFor(index, static_cast<int>(showWepShops.size())));
    ScreenAdaptation();
}

// Builds the list in shop order and leaves out ids without a table row or with isShow at 0.
// Selected hands out pointers into this vector, so refilling it makes any pointer still held
// stale.
void Shop::InitShowWep() {
    showWepShops.clear();
    DataManager* data = DataManager::Instance();
    if (!data) return;
    const bool signOn = data->GetSignABTestValueByKey(Cfg::Sign, Cfg::Sign) == Cfg::Sign;
    for (int id : data->ShopOrders()) {
        const Table::WepShopCfg* row = data->GetWeaponInfo(id);
        if (!row || row->isShow == 0) continue;
        if (id == 2 && !signOn) continue;  // the bow is the sign-in reward
        showWepShops.push_back(*row);
    }
}

// Matches list entry i with the i-th existing child of the content object and hides the cells left
// over: eight weapons in ten cells hide the last two. It creates no cells, so it can be called
// again after each purchase just to refresh them.
void Shop::InitScrollView() {
    engine::SceneObject* list = content.Get();
    DataManager* data = DataManager::Instance();
    if (!list || !data) return;
    size_t i = 0;
    for (engine::Transform* child : list->transform().children()) {
        engine::SceneObject* cell = &child->sceneObject();
        if (i >= showWepShops.size()) {
            Show(cell, false);
            ++i;
            continue;
        }
        const Table::WepShopCfg& w = showWepShops[i];
        ShopItem* item = cell->GetComponent<ShopItem>();
        // The item and its click are set up on the first pass only. The captured id stays right
        // because the list is built once, in Start, and keeps its order.
        if (!item) {
            item = cell->AddComponent<ShopItem>();
            items.emplace_back(item);
            const int id = w.id;
            item->click = OnClick(cell, this, [this, id] {
                PlayClick();
                OnSelectItem(id);
            });
        }
        item->ID = w.id;
        Show(cell, true);
        item->Refresh(w.wep_pic, data->GetWeaponUnlockState(w.id) == 1,
                      data->GetWeaponObtainState(w.id) == 1);
        ++i;
    }
}

// Looks in the shop list first and then in the full table, since the weapon in use may be one the
// shop does not list. Null means that neither knows the id.
const Table::WepShopCfg* Shop::Selected() const {
    for (const Table::WepShopCfg& w : showWepShops)
        if (w.id == currSelectWeaponID) return &w;
    DataManager* data = DataManager::Instance();
    return data ? data->GetWeaponInfo(currSelectWeaponID) : nullptr;
}

void Shop::OnSelectItem(int ID) {
    currSelectWeaponID = ID;
    for (auto& item : items)
        if (ShopItem* it = item.Get()) it->SetSelected(it->ID == ID);
    ShowAttribute();
}

void Shop::ShowAttribute() {
    DataManager* data = DataManager::Instance();
    const Table::WepShopCfg* w = Selected();
    if (!data || !w) return;
    const bool unlocked = data->GetWeaponUnlockState(w->id) == 1;
    const bool obtained = data->GetWeaponObtainState(w->id) == 1;
    SetText(WpNameTxt ? WpNameTxt->GetComponent<engine::ui::Text>() : nullptr, w->wep_name);
    // An unlocked weapon not yet obtained shows the video button; in the other cases the
    // description takes its place, with the unlock tips while the weapon is locked.
    SetButtonEnable(RVBtn.Get(), unlocked && !obtained);
    SetButtonEnable(ImageDescribe.Get(), obtained || !unlocked);
    SetText(TextOf(ImageDescribe.Get(), "TextDisc"), unlocked ? "UNLOCKED" : w->unlock_tips);
    SetText(TextOf(UnLockBtn.Get(), "Text"), std::to_string(w->assign_price));
    SetText(TextOf(RDUnLockBtn.Get(), "Text"), std::to_string(w->random_price));
    // A speed of 80 or more fills the bar, so 40 fills half of it.
    SetFill(SpeedBar.Get(), w->shoot_speed / 80.0f, tweenList, speedFill_);
    // Turned round so that a shorter interval gives a longer bar: 0.2 fills 0.8, and 1 or more
    // leaves it empty.
    SetFill(IntervalBar.Get(), 1.0f - w->shoot_interval, tweenList, intervalFill_);
    // There is no separate equip step: showing an obtained weapon stores it as the one in use and
    // announces the change.
    if (obtained) {
        data->SetUseWeaponID(w->id);
        Events::Emit(Events::ChangeWeapon{w->id});
    }
    if (engine::SceneObject* models = Weapons.Get()) {
        const std::string name = "Weapon_" + std::to_string(w->id);
        for (engine::Transform* c : models->transform().children())
            c->sceneObject().SetActive(c->sceneObject().name() == name);
    }
}

void Shop::OnUnLockHandler() {
    PlayClick();
    DataManager* data = DataManager::Instance();
    const Table::WepShopCfg* w = Selected();
    if (!data || !w) return;
    // Gold equal to the price is enough. A weapon already unlocked is refused, so it cannot be
    // paid for twice.
    if (data->Gold() < w->assign_price || data->GetWeaponUnlockState(w->id) != 0) return;
    data->SetGold(data->Gold() - w->assign_price);
    data->WriteWeaponUnlockState(w->id, 1);
    InitScrollView();
    ShowAttribute();
}

void Shop::OnRDUnLockHandler() {
    PlayClick();
    DataManager* data = DataManager::Instance();
    if (!data) return;
    std::vector<int> candidates;
    // Weapon 2 is kept out of the draw even when it is listed.
    for (const Table::WepShopCfg& w : showWepShops)
        if (data->GetWeaponUnlockState(w.id) == 0 && w.id != 2) candidates.push_back(w.id);
    if (candidates.empty()) return;
    // The draw comes before the gold check because the price is taken from the drawn weapon's row.
    // If the gold falls short, nothing is written.
    const int drawn = DrawRandomUnlock(candidates);
    const Table::WepShopCfg* row = data->GetWeaponInfo(drawn);
    if (!row || data->Gold() < row->random_price) return;
    data->SetGold(data->Gold() - row->random_price);
    data->WriteWeaponUnlockState(drawn, 1);
    InitScrollView();
    ShowAttribute();
}

void Shop::OnRVHandler() {
    GameAd* ad = GameAd::Instance();
    if (!ad) return;
    engine::Handle<Shop> self(this);
    ad->OnShowRewardsAd(PlacementName::Shop_Gun, [self] {
        Shop* shop = self.Get();
        DataManager* data = DataManager::Instance();
        if (!shop || !data) return;
        // Unlocking must come before obtaining, so the state is tested again when the video ends.
        // ShowAttribute then finds the weapon obtained and equips it.
        if (data->GetWeaponUnlockState(shop->currSelectWeaponID) != 1) return;
        data->WriteWeaponObtainState(shop->currSelectWeaponID, 1);
        shop->InitScrollView();
        shop->ShowAttribute();
    });
}

// Enabling here means showing: a disabled button is hidden, not greyed out.
void Shop::SetButtonEnable(engine::SceneObject* btn, bool enable) {
    Show(btn, enable);
}

void Shop::ScreenAdaptation() {
    engine::Camera* cam = weaponCamera ? weaponCamera->GetComponent<engine::Camera>() : nullptr;
    if (!cam) return;
    const engine::Vec2 screen = engine::ui::UiSystem::Of(scene()).screenSize();
    // Worked out from the stored base and not from the camera's present value, so calling it again
    // does not widen the view further.
    cam->fieldOfView = FieldOfViewFor(_fieldOfView, screen.x, screen.y);
}

void Shop::FitCamera() {
    engine::Camera* cam = weaponCamera ? weaponCamera->GetComponent<engine::Camera>() : nullptr;
    auto* stage = weaponStage ? weaponStage->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!cam) return;
    const engine::Vec2 screen = engine::ui::UiSystem::Of(scene()).screenSize();
    // Until the stage has been laid out its rectangle cannot be used; Update calls this each
    // frame, so the camera is fitted as soon as it can be.
    if (!stage || !stage->laidOut() || screen.x <= 0 || screen.y <= 0) return;
    // The camera draws into the stage's place on screen, under the interface around it.
    const engine::ui::Rect r = stage->screenRect();
    // Turns pixels into shares of the screen: a stage 540 wide starting at 270 on a 1080 screen
    // gives x 0.25 and width 0.5. Clamping holds each value within 0 to 1.
    cam->rect = {std::clamp(r.x / screen.x, 0.0f, 1.0f), std::clamp(r.y / screen.y, 0.0f, 1.0f),
                 std::clamp(r.width / screen.x, 0.0f, 1.0f),
                 std::clamp(r.height / screen.y, 0.0f, 1.0f)};
}

void Shop::Update() {
    RefreshVideoButton(RVBtn.Get());
    FitCamera();
    if (engine::SceneObject* models = Weapons.Get()) {
        // Unscaled time keeps the model turning even when game time is stopped or slowed.
        const float turn = kTurnDegreesPerSecond * scene().time().unscaledDeltaTime;
        for (engine::Transform* c : models->transform().children())
            if (c->sceneObject().activeSelf())
                c->SetLocalRotation(engine::Quat::Euler(0, turn, 0) * c->localRotation());
    }
}

void Shop::OnClose() {
    // A second close must not announce ShowOrHide again.
    if (closed_) return;
    closed_ = true;
    PopupBase::OnClose();
    Events::Emit(Events::ShowOrHide{true});
}

void Shop::OnDestroy() {
    // The 3D view was moved out of the window; it goes with it.
    for (engine::SceneObject* o : {Weapons.Get(), weaponCamera.Get()})
        if (o) scene().Destroy(o);
    BaseBehaviour::OnDestroy();
}
