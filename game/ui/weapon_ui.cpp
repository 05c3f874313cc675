/*
 * Runs the gatling offer window from its pop-in to its removal. Awake hides the buttons and the
 * warning, Start wires the clicks, and InitUI brings up the one button the level calls for. A
 * grant, direct or after a rewarded video, adds kGrant rounds and leaves through OnClose, which
 * shrinks the window before requesting its removal; a decline requests removal at once. Both ways
 * out set closing_, so a reward that arrives later grants nothing.
 */
#include "game/ui/weapon_ui.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/services/game_ad.h"
#include "game/services/placement_name.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;
using engine::Ease;

namespace {

// Level ids count from 0 and level numbers from 1: id 9 is level 10, for which ByVideo is true.
int LevelNumber() {
    return UserModel::Instance()->LevelId() + 1;
}

void AddRounds() {
    if (DataManager* data = DataManager::Instance())
        data->SetGatlingBulletNumber(data->GatlingBulletNumber() + WeaponUI::kGrant);
}

}  // namespace

void WeaponUI::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    RVBtn = Child(root, "RVBtn");
    ReceiveBtn = Child(root, "ReceiveBtn");
    NoThanksBtn = Child(root, "NoThanksBtn");
    Text_warn = Child(root, "Text_warn");
    for (engine::SceneObject* o :
         {Text_warn.Get(), RVBtn.Get(), ReceiveBtn.Get(), NoThanksBtn.Get()})
        Show(o, false);
}

void WeaponUI::Start() {
    rvClick_ = OnClick(RVBtn.Get(), this, [this] { OnVideo(); });
    receiveClick_ = OnClick(ReceiveBtn.Get(), this, [this] { OnReceive(); });
    noThanksClick_ = OnClick(NoThanksBtn.Get(), this, [this] { OnNoThanks(); });
    InitUI();
}

void WeaponUI::InitUI() {
    const bool video = ByVideo(LevelNumber());
    currBtn = video ? RVBtn : ReceiveBtn;
    Show(currBtn.Get(), true);
    Show(Text_warn.Get(), video);
    engine::SceneObject* btn = currBtn.Get();
    if (!btn) return;
    // Set to zero before the sequence starts, or the button would show at full size during the 0.2
    // second wait.
    btn->transform().SetLocalScale({0, 0, 0});
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    seq.AppendInterval(0.2f)
        .Append(tweens.Scale(btn->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack))
        .AppendInterval(2.0f);
    // The decline button comes in only after 0.2 + 0.3 + 2.0 = 2.5 seconds. On a free level it
    // stays hidden, and accepting is the only button.
    if (video) {
        seq.AppendCallback([this] {
            engine::SceneObject* no = NoThanksBtn.Get();
            if (!no) return;
            Show(no, true);
            no->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
            tweenList.push_back(engine::TweenEngine::Of(scene())
                                    .Scale(no->transform(), 1.0f, 0.15f)
                                    .SetEase(Ease::OutCirc));
        });
    }
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

void WeaponUI::OnReceive() {
    PlayClick();
    // Switched off before the rounds are added, so that a second click cannot grant them twice.
    SetInteractable(ReceiveBtn.Get(), false);
    if (DataManager* data = DataManager::Instance()) data->SetFristGatingBullet(1);
    AddRounds();
    if (Game* game = Game::Existing())
        if (Hud* hud = game->mainUI.Get()) hud->ShowGatlingBtn(0.5f);
    OnClose();
}

void WeaponUI::OnVideo() {
    PlayClick();
    SetInteractable(RVBtn.Get(), false);
    GameAd* ad = GameAd::Instance();
    if (!ad) return;
    // The video can end after this window is gone, so the callback keeps a handle and looks the
    // window up again instead of capturing this.
    engine::Handle<WeaponUI> self(this);
    ad->OnShowRewardsAd(PlacementName::Superweapon, [self] {
        WeaponUI* w = self.Get();
        if (!w || w->closing_) return;
        AddRounds();
        w->OnClose();
    });
}

void WeaponUI::OnNoThanks() {
    PlayClick();
    SetInteractable(NoThanksBtn.Get(), false);
    closing_ = true;
    Events::Emit(Events::RemoveWindow{&sceneObject()});
}

// Takes both centres in screen pixels and divides by the canvas scale: centres at x 270 and 470
// with a scale of 2 give an offset of 100. With no HUD, target or canvas, or before the target is
// laid out, there is no offset and OnClose shrinks the window where it stands.
std::optional<engine::Vec3> WeaponUI::OffsetTo(const char* hudChild) const {
    Game* game = Game::Existing();
    Hud* hud = game ? game->mainUI.Get() : nullptr;
    engine::SceneObject* target = hud ? Child(&hud->sceneObject(), hudChild) : nullptr;
    auto* to = target ? target->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* from = GetComponent<engine::ui::RectTransform>();
    auto* canvas = sceneObject().GetComponentInParent<engine::ui::Canvas>();
    if (!to || !from || !canvas || canvas->scale() <= 0 || !to->laidOut()) return std::nullopt;
    const engine::ui::Rect a = from->screenRect(), b = to->screenRect();
    // Screen pixels between the two centres, in the canvas's own units.
    return engine::Vec3{(b.x + b.width * 0.5f - a.x - a.width * 0.5f) / canvas->scale(),
                        (b.y + b.height * 0.5f - a.y - a.height * 0.5f) / canvas->scale(), 0};
}

void WeaponUI::OnClose() {
    // A second call must not start another flight or request the removal twice.
    if (closing_) return;
    closing_ = true;
    if (auto* dim = GetComponent<engine::ui::Image>()) dim->SetEnabled(false);
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    seq.Append(tweens.Scale(transform(), 0.0f, 0.5f));
    if (auto offset = OffsetTo("VideoAwardBtn"))
        seq.Join(tweens.LocalMove(transform(), transform().localPosition() + *offset, 0.5f));
    // Shrink and move run together for 0.5 seconds; with this pause the removal is requested 1
    // second after closing began.
    seq.AppendInterval(0.5f);
    seq.AppendCallback([this] { Events::Emit(Events::RemoveWindow{&sceneObject()}); });
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

void WeaponUI::Update() {
    RefreshVideoButton(RVBtn.Get());
}
