/*
 * Runs the win window from the falling title to the payout and the start of the next run. Start
 * fixes the gold to be won and calls initUI, which stores the unlock and the new level first and
 * only then plays the title and branches to ShowGunPrize or ShowGoldPrize. The weapon branch joins
 * the gold branch through NextBtn or a finished video. While the arrow sweeps, Update keeps the
 * multiplied amount current, and both ways of collecting end in GetGold, where paying_ lets only
 * the first one through.
 */
#include "game/ui/settle.h"

#include <cmath>

#include "engine/anim/tween_engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/data/format_money.h"
#include "game/data/user_model.h"
#include "game/game_flow/audio_manager.h"
#include "game/game_flow/game.h"
#include "game/services/game_ad.h"
#include "game/ui/ui_helpers.h"

using engine::Ease;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using UiHelpers::SetText;
using UiHelpers::Show;

namespace {

// Tries the path as written and falls back to a lookup through GetChildByName. The result is null
// when both miss, so the fields filled from it can be empty.
SceneObject* Child(const Transform& root, std::string_view path) {
    Transform* t = root.Find(path);
    if (!t) t = TransformExtensions::GetChildByName(&root, path);
    return t ? &t->sceneObject() : nullptr;
}

// Gives null for a null root, for a child that is not found and for a child without a Text
// component.
engine::ui::Text* TextUnder(const SceneObject* root, std::string_view name) {
    if (!root) return nullptr;
    Transform* t = TransformExtensions::GetChildByName(&root->transform(), name);
    return t ? t->sceneObject().GetComponent<engine::ui::Text>() : nullptr;
}

void ScaleTo(SceneObject* o, float s) {
    if (o) o->transform().SetLocalScale({s, s, s});
}

void Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayNormalSound("buttonClick");
}

}  // namespace

bool Settle::VideoReady() {
    // With no ad service the answer is simply not ready, which keeps the video buttons disabled.
    GameAd* ad = GameAd::Instance();
    return ad && ad->isRewardedAdReady();
}

void Settle::SetButtonEnabled(SceneObject* button, bool on) {
    if (!button) return;
    if (auto* b = button->GetComponent<engine::ui::Button>()) b->SetInteractable(on);
}

void Settle::Awake() {
    BaseBehaviour::Awake();
    const Transform& root = transform();
    ImagePrize = Child(root, "ImagePrize");
    if (ImagePrize) {
        const Transform& prize = ImagePrize->transform();
        ImageArrow = Child(prize, "double/img_arrow");
        // Mind the names: the child called GetBtn goes into GetGoldBtn, while the field GetBtn
        // holds the child GetWeaponBtn of the weapon panel.
        GetAdBtn = Child(prize, "double/GetDoubleBtn");
        GetGoldBtn = Child(prize, "double/GetBtn");
    }
    user = Child(root, "user");
    ImageLevel = Child(root, "ImageLevel");
    PrizeGun = Child(root, "PrizeGun");
    if (PrizeGun) {
        NextBtn = Child(PrizeGun->transform(), "NextBtn");
        GetBtn = Child(PrizeGun->transform(), "GetWeaponBtn");
    }
    // The three buttons are hidden one by one as well as their panels, so showing a panel does not
    // reveal them; PopIn switches each one on later. GetAdBtn is not in the list and needs no
    // PopIn.
    for (SceneObject* o :
         {PrizeGun.Get(), ImagePrize.Get(), NextBtn.Get(), GetBtn.Get(), GetGoldBtn.Get()})
        Show(o, false);
    Events::Signal<CTEventType::SETUP_CLOSE>();
}

void Settle::Start() {
    // The saved id is one behind the level just won: a saved 4 means level 5, which pays 1000
    // because 5 % 5 is 0. This must be read before initUI, which saves the new number.
    levelNumber_ = UserModel::Instance()->LevelId() + 1;
    passGold = levelNumber_ % 5 == 0 ? 1000 : 300;
    // The sum is made in 64 bits and clamped afterwards, so large run rewards cannot overflow an
    // int on the way.
    if (DataManager* data = DataManager::Instance())
        passGold = Economy::ClampGold(int64_t{passGold} + data->InGameRewards());

    // Ties a button to a member function and keeps the subscription in the given field. A missing
    // object or one without a Button is skipped, leaving that field empty.
    auto bind = [this](SceneObject* o, engine::Subscription& token, void (Settle::*fn)()) {
        if (!o) return;
        if (auto* b = o->GetComponent<engine::ui::Button>())
            token = b->OnClick(this, [this, fn] { (this->*fn)(); });
    };
    bind(GetGoldBtn.Get(), goldClick_, &Settle::OnGetGoldClick);
    bind(GetAdBtn.Get(), adClick_, &Settle::OnGetAdClick);
    bind(GetBtn.Get(), weaponClick_, &Settle::OnGetWeaponClick);
    bind(NextBtn.Get(), nextClick_, &Settle::OnNextClick);
    initUI();
}

void Settle::initUI() {
    const int n = levelNumber_;
    SetText(TextUnder(ImageLevel.Get(), "LevelText"), "Level " + std::to_string(n));
    SetText(TextUnder(ImagePrize.Get(), "PrizeText"), std::to_string(passGold));
    DataManager* data = DataManager::Instance();
    // The window's own counter starts at the gold held; the coin flight counts up from there.
    if (data)
        SetText(TextUnder(user.Get(), "GoldText"), BigNumber(data->Gold(), 0, 1000).ToString());

    if (data) {
        // A level that unlocks nothing leaves the prize as it is: the shop, which the next
        // run opens whenever a prize was set, is what clears it.
        for (const auto& row : data->GetAllWeaponInfo()) {
            // The first row with this unlock level wins; further rows for the same level are not
            // looked at.
            if (row.unlock_level == n) {
                data->PrizeWeaponId = row.id;
                break;
            }
        }
        // This also holds for a prize kept from an earlier level, whose unlock state is then
        // written as 1 once more.
        if (data->PrizeWeaponId != 0) {
            data->isUnLockedWeapon = true;
            data->WriteWeaponUnlockState(data->PrizeWeaponId, 1);
        }
    }
    // Counted as won from here on, even if the game is left on this screen.
    UserModel::Instance()->SetLevelId(n);

    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    // Only y is animated, from where the layout put the title down to 0; x is read afresh at each
    // step and kept.
    if (Transform* title = TransformExtensions::GetChildByName(&transform(), "TitleBg")) {
        auto* rect = title->sceneObject().GetComponent<engine::ui::RectTransform>();
        if (rect) {
            engine::Handle<engine::ui::RectTransform> r(rect);
            seq.Append(tweens
                           .To([r] { return r ? r->anchoredPosition().y : 0.0f; },
                               [r](float y) {
                                   if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
                               },
                               0.0f, 0.5f)
                           .SetTarget(&title->sceneObject())
                           .SetEase(Ease::OutBounce));
        }
    } else {
        // Without a title the same half second is waited, so the prize still comes up after 0.7 s
        // in all.
        seq.AppendInterval(0.5f);
    }
    seq.AppendInterval(0.2f);
    seq.AppendCallback([this] {
        DataManager* d = DataManager::Instance();
        // The prize is read when the callback fires, not when the sequence is built. No data
        // counts as no prize, which is why d can be used without a test further down.
        const int prize = d ? d->PrizeWeaponId : 0;
        if (prize == 0) {
            ShowGoldPrize();
            return;
        }
        if (const auto* info = d->GetWeaponInfo(prize)) {
            if (SceneObject* gun = PrizeGun ? Child(PrizeGun->transform(), "ImageGun") : nullptr)
                if (auto* img = gun->GetComponent<engine::ui::Image>())
                    img->SetSprite("GUI/shop", info->wep_pic);
        }
        ShowGunPrize();
    });
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

void Settle::ShowGunPrize() {
    Show(ImagePrize.Get(), false);
    Show(PrizeGun.Get(), true);
    // Everything is shrunk to zero in the same step that activates the panel, so nothing is seen
    // at full size before the tweens make it grow.
    for (SceneObject* o : {NextBtn.Get(), GetBtn.Get(), ImagePrize.Get(), PrizeGun.Get()})
        ScaleTo(o, 0);
    if (!PrizeGun) return;
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    seq.Append(tweens.Scale(PrizeGun->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack));
    seq.AppendInterval(0.1f);
    // The callback fires 0.4 s later, so it tests PrizeGun again before using it.
    seq.AppendCallback([this] {
        if (!PrizeGun) return;
        const Transform& panel = PrizeGun->transform();
        for (const char* name : {"ImageGun", "ImageFlag"})
            if (SceneObject* o = Child(panel, name)) Pulse(&o->transform());
        PopIn(GetBtn.Get());
    });
    // The button that declines the weapon appears two seconds after the one that claims it, about
    // 2.4 s from the start.
    seq.AppendInterval(2.0f);
    seq.AppendCallback([this] { PopIn(NextBtn.Get()); });
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

// One beat takes 2.4 s: 1.2 s growing to 1.2, 1 s shrinking back to 1, and a rest of 0.1 s after
// each. It repeats without end.
void Settle::Pulse(Transform* t) {
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle pulse = tweens.NewSequence();
    pulse.Append(tweens.Scale(*t, 1.2f, 1.2f).SetEase(Ease::Linear))
        .AppendInterval(0.1f)
        .Append(tweens.Scale(*t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(0.1f);
    pulse.SetLoops(-1).SetTarget(&t->sceneObject());
    tweenList.push_back(pulse);
}

// Switches on a button that Awake hid and replaces its zero scale with 0.2, from which it grows to
// full size. The button is centred by setting x to 0, while y and z stay as laid out.
void Settle::PopIn(SceneObject* button) {
    if (!button) return;
    button->SetActive(true);
    Transform& t = button->transform();
    const Vec3 p = t.localPosition();
    t.SetLocalPosition({0, p.y, p.z});
    t.SetLocalScale({0.2f, 0.2f, 0.2f});
    tweenList.push_back(
        engine::TweenEngine::Of(scene()).Scale(t, 1.0f, 0.15f).SetEase(Ease::OutCirc));
}

void Settle::ShowGoldPrize() {
    Show(ImagePrize.Get(), true);
    for (SceneObject* o : {NextBtn.Get(), GetBtn.Get(), ImagePrize.Get()})
        ScaleTo(o, 0);
    auto& tweens = engine::TweenEngine::Of(scene());
    // Tweens still growing the weapon panel must go first, or they would pull against the
    // shrinking tween below.
    if (PrizeGun) tweens.KillTweensOf(PrizeGun->transform());
    engine::SequenceHandle seq = tweens.NewSequence();
    if (PrizeGun) {
        // The completion callback holds a handle of its own and hides the panel once it has
        // shrunk, which also ends the weapon branch in Update.
        engine::Handle<SceneObject> gun = PrizeGun;
        seq.Append(tweens.Scale(PrizeGun->transform(), 0.0f, 0.3f)
                       .SetEase(Ease::OutBack)
                       .OnComplete([gun] {
                           if (gun) gun->SetActive(false);
                       }));
    }
    if (ImagePrize)
        seq.Append(tweens.Scale(ImagePrize->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack));
    seq.AppendCallback([this] {
        // ShowGoldPrize can run twice, once from NextBtn and once from a weapon video, and a
        // second loop on the same arrow would fight the first.
        if (!ImageArrow || arrowSeq) return;
        auto& tw = engine::TweenEngine::Of(scene());
        Transform& arrow = ImageArrow->transform();
        arrowSeq = tw.NewSequence();
        // The arrow travels between 300 and -300. Of those 600 units the middle 120 pay five
        // times, the 240 around them three times and the outer 240 twice.
        arrowSeq.Append(tw.LocalMoveX(arrow, 300.0f, 1.2f))
            .AppendInterval(0.1f)
            .Append(tw.LocalMoveX(arrow, -300.0f, 1.2f));
        arrowSeq.SetLoops(-1).SetOwner(this);
    });
    seq.AppendInterval(2.0f);
    // The plain collect button arrives two seconds after the arrow is started.
    seq.AppendCallback([this] { PopIn(GetGoldBtn.Get()); });
    seq.AppendInterval(0.4f);
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

// Both limits belong to the better band and the sign does not matter: 60 and -60 give 5, 61 gives
// 3, 180 gives 3 and 181 gives 2.
int Settle::DoubleNumAt(float x) {
    const float a = std::fabs(x);
    if (a <= 60.0f) return 5;
    if (a <= 180.0f) return 3;
    return 2;
}

int Settle::GetDoubleNum() const {
    return DoubleNumAt(ImageArrow ? ImageArrow->transform().localPosition().x : 0.0f);
}

// The mask is the reverse of the button: shown exactly while no video is ready.
void Settle::RefreshVideoButton(SceneObject* button) {
    if (!button) return;
    const bool ready = VideoReady();
    SetButtonEnabled(button, ready);
    if (Transform* mask = TransformExtensions::GetChildByName(&button->transform(), "Mask"))
        mask->sceneObject().SetActive(!ready);
}

void Settle::Update() {
    // GetGold has just disabled the video button, and the refresh below would enable it again
    // while the gold is being paid.
    if (paying_) return;
    // The label shows what a click would pay at this moment: with 300 gold and the arrow at 100 it
    // reads 900 and "X3".
    if (arrowSeq) {
        const int d = GetDoubleNum();
        SceneObject* ad = GetAdBtn.Get();
        SetText(TextUnder(ad, "label_amount"),
                std::to_string(Economy::ClampGold(int64_t{d} * passGold)));
        SetText(TextUnder(ad, "Text"), "X" + std::to_string(d));
        RefreshVideoButton(ad);
    } else if (PrizeGun && PrizeGun->activeSelf()) {
        RefreshVideoButton(GetBtn.Get());
    }
}

void Settle::OnGetGoldClick() {
    Click();
    SetButtonEnabled(GetGoldBtn.Get(), false);
    GetGold(1);
}

void Settle::OnGetAdClick() {
    Click();
    // The sweep is stopped before the multiplier is read, so the arrow rests where the paid factor
    // was taken. Emptying the handle also makes Update stop rewriting the label.
    arrowSeq.Kill();
    arrowSeq = {};
    const int d = GetDoubleNum();
    GameAd* ad = GameAd::Instance();
    if (!ad) return;
    // The video may end after this window is gone, so the callback checks a handle instead of
    // relying on a raw pointer. The factor travels with it by value.
    engine::Handle<Settle> self(this);
    ad->OnShowRewardsAd(PlacementName::Level_Win, [self, d] {
        if (!self) return;
        SetButtonEnabled(self->GetAdBtn.Get(), false);
        self->GetGold(d);
    });
}

void Settle::OnGetWeaponClick() {
    Click();
    GameAd* ad = GameAd::Instance();
    if (!ad) return;
    engine::Handle<Settle> self(this);
    ad->OnShowRewardsAd(PlacementName::Level_Win, [self] {
        if (!self) return;
        SetButtonEnabled(self->GetBtn.Get(), false);
        self->ShowGoldPrize();
        DataManager* data = DataManager::Instance();
        if (data && data->PrizeWeaponId != 0) {
            // The unlock was already stored by initUI; the obtain state is what the video adds.
            // The shop equips a weapon only when that second state is 1.
            data->isUnLockedWeapon = true;
            data->WriteWeaponUnlockState(data->PrizeWeaponId, 1);
            data->WriteWeaponObtainState(data->PrizeWeaponId, 1);
        }
    });
}

void Settle::OnNextClick() {
    Click();
    SetButtonEnabled(NextBtn.Get(), false);
    // Declining takes nothing away: the weapon stays unlocked and can still be obtained by video
    // in the shop.
    ShowGoldPrize();
}

void Settle::GetGold(int doubleNum) {
    // One payout per window: a video finished after the plain collect (or the other way
    // round) must not pay twice or start a second run.
    if (paying_) return;
    // Set before anything else happens and not cleared again, so one window instance pays once.
    paying_ = true;
    SetButtonEnabled(GetGoldBtn.Get(), false);
    SetButtonEnabled(GetAdBtn.Get(), false);
    const int amount = Economy::ClampGold(int64_t{doubleNum} * passGold);
    PlayGoldEffect(static_cast<float>(amount));
    // The balance itself changes only here, 1.5 s after the click; the coin flight moves nothing
    // but the displayed number. The gold is stored before the next level is entered, and the
    // window asks for its own removal last.
    routines.push_back(BehaviourExtensions::Delay(this, 1.5f, [this, amount] {
        if (DataManager* data = DataManager::Instance())
            data->SetGold(Economy::ClampGold(int64_t{data->Gold()} + amount));
        if (Game* game = Game::Instance()) game->EnterLevel();
        Events::Emit(Events::RemoveWindow{&sceneObject()});
    }));
}

void Settle::PlayGoldEffect(float gold) {
    if (gold == 0) return;
    DataManager* data = DataManager::Instance();
    // The twenty landing callbacks add to one counter and run long after this method has returned,
    // so they share ownership of it.
    auto shown = std::make_shared<int>(data ? data->Gold() : 0);
    // Rounded up so that small sums still move the counter: 300 gives 15 a coin, 310 gives 16. In
    // the second case the display ends at 320, but the stored gold uses the exact amount.
    const int perCoin = static_cast<int>(std::ceil(gold / 20.0f));
    SceneObject* goldImage = user ? Child(user->transform(), "GoldImage") : nullptr;
    engine::Handle<SceneObject> goldText = user ? Child(user->transform(), "GoldText") : nullptr;
    auto& random = engine::GlobalRandom();
    auto& tweens = engine::TweenEngine::Of(scene());
    for (int i = 0; i < 20; ++i) {
        SceneObject* coin = scene().CreateObject("gold");
        coin->transform().SetParent(&transform(), false);
        auto& rect = engine::ui::EnsureRectTransform(*coin);
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetAnchoredPosition({0.5f, 0.5f});
        rect.sizeDelta = {50, 50};
        auto* image = coin->AddComponent<engine::ui::Image>();
        // Coins fly across the window and must not catch clicks meant for the buttons below them.
        image->raycastTarget = false;
        image->SetSprite("GUI/ui", "ui_Purple");
        const float s = random.Range(0.0f, 0.1f);
        coin->transform().SetLocalScale({s, s, s});
        const float a = static_cast<float>(random.Range(-80, 80));
        const float b = static_cast<float>(random.Range(-80, 80));
        coin->transform().SetLocalPosition({a, b, 0});

        const Vec3 at = coin->transform().position();
        // The depth is used as a divisor, so 0 is replaced by 1.
        const float z = at.z == 0 ? 1.0f : at.z;
        const float u = random.Range(-5.0f, 5.0f);
        const float v = random.Range(-5.0f, 5.0f);
        const Vec3 scatter = at + Vec3{u / z, v / z, 0};
        // Each later coin takes a little longer, which makes the counter climb in steps. Three
        // moves and a 0.1 s rest land the first coin after 0.7 s and the eleventh, with t = 0.35,
        // after 1.15 s.
        const float t = 0.2f + 0.015f * static_cast<float>(i);
        // Without a gold icon the coin goes back to where it started.
        const Vec3 target = goldImage ? goldImage->transform().position() : at;

        engine::SequenceHandle seq = tweens.NewSequence();
        engine::Handle<SceneObject> coinHandle(coin);
        seq.Append(tweens.Scale(coin->transform(), 1.0f, t))
            .Append(tweens.Move(coin->transform(), scatter, t))
            .AppendInterval(0.1f)
            .Append(tweens.Move(coin->transform(), target, t))
            .AppendCallback([this, coinHandle, shown, perCoin, goldText] {
                if (coinHandle) scene().Destroy(coinHandle.Get());
                *shown = Economy::ClampGold(int64_t{*shown} + perCoin);
                if (goldText)
                    if (auto* text = goldText->GetComponent<engine::ui::Text>())
                        text->SetText(BigNumber(*shown, 0, 1000).ToString());
            });
        seq.SetOwner(this);
        tweenList.push_back(seq);
    }
}

void Settle::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // The arrow's sequence is not put in tweenList like the other sequences here, so it has to be
    // killed by hand.
    arrowSeq.Kill();
    arrowSeq = {};
}
