/*
 * Drives the main HUD: the level label, the shop and gatling award buttons, the finger guide, the
 * boss warning and the gold hints. Awake finds the children by name, draws the initial state and
 * subscribes to game events; Start wires the clicks. From then on the event handlers change what
 * is visible, while Update sets the award button by game state and ad readiness on every frame.
 * Delayed and animated steps go through routines and tweenList, and they reach scene objects by
 * handle because those may be destroyed in the meantime.
 */
#include "game/ui/main_ui.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/data/util.h"
#include "game/game_flow/audio_manager.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/player/player.h"
#include "game/services/game_ad.h"
#include "game/ui/hint.h"
#include "game/ui/level_progress.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;
using engine::Vec3;

namespace {

// Callers compare this entry of the test value with "1" and "2"; any other result brings no
// gatling reward.
std::string GatlingDigit() {
    return LoadManager::GetABTestValueByKeyAndIdx(Cfg::ABTestKey, Cfg::ABTestDefault_value, 5)
        .value_or("");
}

}  // namespace

// Once the free grant has been taken the button is allowed whatever the test value says. Before
// that it takes digit "1" and at least the second level, index 1.
bool MainUI::GatlingButtonAllowed() {
    DataManager* data = DataManager::Instance();
    if (data && data->FristGatingBullet() == 1) return true;
    return GatlingDigit() == "1" && UserModel::Instance()->LevelId() + 1 > 1;
}

void MainUI::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    user = Child(root, "user");
    guide = Child(root, "Guide");
    LevelText = Child(root, "LevelText");
    ImageLevel = Child(root, "ImageLevel");
    shopBtn = Child(root, "ShopBtn");
    videoAwardBtn = Child(root, "VideoAwardBtn");
    gatlingBtn = Child(root, "GatlingBtn");
    Hint = Child(root, "Hint");
    ImageBossWarn = Child(root, "ImageBossWarn");
    setup = Child(root, "setup");
    levelProgress = sceneObject().GetComponentInChildren<LevelProgress>(true);
    // Init works on the handles found above, so the lookups must come first.
    Init();
    InitEventListener();
    SetInteractable(gatlingBtn.Get(), false);
    grayMat = ResManager::Material("Materials/gray");
}

void MainUI::Init() {
    SetText(LevelText ? LevelText->GetComponent<engine::ui::Text>() : nullptr,
            "Level " + std::to_string(UserModel::Instance()->LevelId() + 1));
    Show(ImageLevel.Get(), false);
    Show(ImageBossWarn.Get(), false);
    Show(user.Get(), true);
    Show(shopBtn.Get(), true);
    Show(videoAwardBtn.Get(), GatlingButtonAllowed());
    // The handler ignores its arguments and reads the counts from the saved data, so an empty call
    // draws the button's first state.
    OnGatlingBulletNumber({});
    if (LevelProgress* progress = levelProgress.Get()) progress->ReInit();
    ShowGuide();
}

void MainUI::InitEventListener() {
    subscriptions_.emplace_back(CTEventType::HINT_NUMBER, CallBack(this, &MainUI::OnHintNumber));
    subscriptions_.emplace_back(CTEventType::HIDE_LEVEL, CallBack(this, &MainUI::OnHideLevel));
    subscriptions_.emplace_back(CTEventType::START_GAME, CallBack(this, &MainUI::OnStartGame));
    subscriptions_.emplace_back(CTEventType::SHOW_OR_HIDE, CallBack(this, &MainUI::OnShowOrHide));
    subscriptions_.emplace_back(CTEventType::BOSS_WARN_SHOW,
                                CallBack(this, &MainUI::OnBossWarnShow));
    subscriptions_.emplace_back(CTEventType::GATLING_BULLET_NUMBER,
                                CallBack(this, &MainUI::OnGatlingBulletNumber));
}

void MainUI::Start() {
    clicks_.push_back(OnClick(shopBtn.Get(), this, [] {
        PlayClick();
        // Hides the HUD parts that listen to this event before the shop window is requested.
        Events::Emit(Events::ShowOrHide{false});
        Events::Emit(Events::ShowWindow{Cfg::windows::shop});
    }));
    clicks_.push_back(OnClick(videoAwardBtn.Get(), this, [this] { OnVideoAwardClick(); }));
}

void MainUI::GrantGatling() {
    if (DataManager* data = DataManager::Instance())
        data->SetGatlingBulletNumber(data->GatlingBulletNumber() + kGatlingGrant);
}

// With digit "1" the first click grants rounds at once and later clicks ask for a video; with
// digit "2" every click asks for a video. Any other digit does nothing.
void MainUI::OnVideoAwardClick() {
    const std::string digit = GatlingDigit();
    DataManager* data = DataManager::Instance();
    if (!data) return;
    // Captures nothing and looks the data up again when the reward arrives, so the grant does not
    // depend on this HUD still existing. That is why it does not call GrantGatling.
    auto byVideo = [] {
        if (GameAd* ad = GameAd::Instance())
            ad->OnShowRewardsAd(PlacementName::Superweapon, [] {
                if (DataManager* d = DataManager::Instance())
                    d->SetGatlingBulletNumber(d->GatlingBulletNumber() + kGatlingGrant);
            });
    };
    if (digit == "1") {
        if (data->FristGatingBullet() != 1) {
            data->SetFristGatingBullet(1);  // the first grant is free
            GrantGatling();
        } else {
            byVideo();
        }
    } else if (digit == "2") {
        byVideo();
    }
}

void MainUI::ShowGuide() {
    Show(guide.Get(), true);
    engine::SceneObject* finger = Child(guide.Get(), "FingerImage");
    // The pulse is created once; later calls only show the guide again.
    if (!finger || guideSeq) return;
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::Transform& t = finger->transform();
    guideSeq = tweens.NewSequence();
    // One loop shrinks the finger to 0.8 and grows it back, 0.04 + 1 + 0.04 + 1 = 2.08 s in all.
    guideSeq.AppendInterval(0.04f)
        .Append(tweens.Scale(t, Vec3{0.8f, 0.8f, 0}, 1.0f).SetEase(engine::Ease::Linear))
        .AppendInterval(0.04f)
        .Append(tweens.Scale(t, Vec3{1, 1, 0}, 1.0f).SetEase(engine::Ease::Linear));
    guideSeq.SetLoops(-1).SetOwner(this);
    tweenList.push_back(guideSeq);
}

// Redraws the award button from saved data. Until the free grant is taken the sprite is
// "ui_gatling" whatever the count; after that it depends on whether rounds are left. The number
// itself is hidden at zero.
void MainUI::OnGatlingBulletNumber(const EventArgs&) {
    DataManager* data = DataManager::Instance();
    if (!data || !videoAwardBtn) return;
    const int rounds = data->GatlingBulletNumber();
    const char* sprite = data->FristGatingBullet() == 0 ? "ui_gatling"
                         : rounds != 0                  ? "ui_playbutton2"
                                                        : "ui_playbutton";
    if (auto* img = videoAwardBtn->GetComponent<engine::ui::Image>()) {
        if (ResManager* res = ResManager::Instance())
            img->SetSprite(res->LoadSprite("GUI/ui", sprite));
        else
            img->SetSprite("GUI/ui", sprite);
    }
    engine::SceneObject* count = Child(videoAwardBtn.Get(), "GatlingBulletNumTxt");
    Show(count, rounds != 0);
    SetText(count ? count->GetComponent<engine::ui::Text>() : nullptr, std::to_string(rounds));
}

// In the End and Gaming states this runs over whatever the event handlers set for the award
// button; in other states its visibility is left as they set it. The button can be pressed only
// while a rewarded ad is ready, and is drawn with the gray material otherwise.
void MainUI::Update() {
    Game* game = Game::Existing();
    const GameState state = game ? game->GetState() : GameState::None;
    if (state == GameState::End) Show(videoAwardBtn.Get(), false);
    if (state == GameState::Gaming) Show(videoAwardBtn.Get(), GatlingButtonAllowed());
    if (!videoAwardBtn) return;
    GameAd* ad = GameAd::Instance();
    const bool ready = ad && ad->isRewardedAdReady();
    SetInteractable(videoAwardBtn.Get(), ready);
    if (auto* img = videoAwardBtn->GetComponent<engine::ui::Image>()) {
        if (ready) {
            img->SetMaterial(nullptr);
        } else {
            // One copy, made once.
            if (!grayCopy_ && grayMat) grayCopy_ = std::make_shared<engine::Material>(*grayMat);
            // Compared first, so the material is not assigned again on every frame of waiting.
            // Without a gray material both sides end up null and the button keeps its normal look.
            if (img->material() != grayCopy_) img->SetMaterial(grayCopy_);
        }
    }
}

void MainUI::OnStartGame(const EventArgs&) {
    if (GameAd* ad = GameAd::Instance()) ad->OnGameStarted(UserModel::Instance()->LevelId() + 1);
    if (DataManager* data = DataManager::Instance()) data->enterLevelTime = Util::GetTimeStampMs();
    Show(shopBtn.Get(), false);
    Show(videoAwardBtn.Get(), false);
    // The guide stays for another half second, so the delayed step holds its own handle to it.
    engine::Handle<engine::SceneObject> g = guide;
    routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [g] { Show(g.Get(), false); }));
    Show(ImageLevel.Get(), true);
}

void MainUI::ShowAndHideUI(bool isShow) {
    Show(setup.Get(), isShow);
    Show(user.Get(), isShow);
    Show(shopBtn.Get(), isShow);
    Show(videoAwardBtn.Get(), isShow && GatlingButtonAllowed());
}

void MainUI::OnShowOrHide(const EventArgs& args) {
    const auto e = Events::ReadShowOrHide(args);
    // Unreadable arguments hide the HUD.
    ShowAndHideUI(e && e->shown);
}

void MainUI::OnHideLevel(const EventArgs&) {
    Show(ImageLevel.Get(), false);
}

// Blinks the warning by toggling it every 0.2 s, about twelve times in the 2.4 s before it is
// switched off.
void MainUI::OnBossWarnShow(const EventArgs&) {
    engine::SceneObject* warn = ImageBossWarn.Get();
    if (!warn) return;
    Show(warn, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayNormalSound("warning");
    auto& tweens = engine::TweenEngine::Of(scene());
    // A blink still running from an earlier warning would toggle the same object and upset the
    // rhythm.
    bossSeq_.Kill();
    engine::Handle<engine::SceneObject> w(warn);
    bossSeq_ = tweens.NewSequence();
    bossSeq_.AppendInterval(0.2f).AppendCallback([w] {
        if (w) w->SetActive(!w->activeSelf());
    });
    bossSeq_.SetLoops(-1).SetOwner(this);
    tweenList.push_back(bossSeq_);
    routines.push_back(BehaviourExtensions::Delay(this, 2.4f, [this, w] {
        // The blink has to stop before the object is hidden, or its next toggle would show it
        // again.
        bossSeq_.Kill();
        bossSeq_ = {};
        if (w) w->SetActive(false);
    }));
}

// Clones the hint template for one award, places it over the point where the gold was earned, lets
// it rise and fade, then destroys it.
void MainUI::OnHintNumber(const EventArgs& args) {
    const std::optional<Events::HintNumber> hint = Events::ReadHintNumber(args);
    if (!hint) {
        engine::Log("MainUI: HINT_NUMBER needs an int amount as argument 1");
        return;
    }
    if (!Hint) return;
    const Vec3 p = hint->where;
    engine::SceneObject* clone = scene().Instantiate(*Hint, &transform());
    clone->SetName(Hint->name());
    clone->SetActive(true);
    auto* rect = clone->GetComponent<engine::ui::RectTransform>();
    engine::Vec2 local{0, 0};
    // A position of exactly zero means no place was given, and the hint stays at the centre of the
    // HUD. The same happens when there is no camera or no usable canvas.
    if (!(p == Vec3{})) {
        // Screen pixels (origin bottom-left) to the HUD's own units around its centre.
        Game* game = Game::Existing();
        Player* player = game ? game->player.Get() : nullptr;
        engine::Camera* cam = player ? player->mainCamera.Get() : nullptr;
        // Without a player camera the scene's main camera does the projection.
        if (!cam) cam = engine::Camera::Main(scene());
        auto* canvas = sceneObject().GetComponentInParent<engine::ui::Canvas>();
        if (cam && canvas && canvas->scale() > 0) {
            const Vec3 s = cam->WorldToScreenPoint(p);
            const engine::Vec2 screen = engine::ui::UiSystem::Of(scene()).screenSize();
            // On a 1080 by 1920 screen with scale 2, the pixel (810, 1440) becomes ((810 - 540) /
            // 2, (1440 - 960) / 2) = (135, 240).
            local = {(s.x - screen.x * 0.5f) / canvas->scale(),
                     (s.y - screen.y * 0.5f) / canvas->scale()};
        }
    }
    if (rect) {
        // Both anchors sit at the centre because local is measured from there.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetAnchoredPosition(local);
    }
    clone->transform().SetLocalScale({1, 1, 1});
    // The member Hint hides the class of the same name, hence the leading colons. This call also
    // adds the amount to the run's rewards, so it must happen once per clone.
    if (auto* widget = clone->GetComponent<::Hint>()) widget->SetHintTxt(hint->amount);
    auto& tweens = engine::TweenEngine::Of(scene());
    tweenList.push_back(tweens.LocalMoveY(clone->transform(), local.y + 100, 1.0f));
    engine::Handle<engine::SceneObject> h(clone);
    // The fade starts at 0.7 s and lasts 0.3 s, so it ends together with the one-second rise.
    routines.push_back(BehaviourExtensions::Delay(this, 0.7f, [this, h] {
        engine::SceneObject* o = h.Get();
        if (!o) return;
        auto* group = o->GetComponent<engine::ui::CanvasGroup>();
        // With nothing to fade, the clone is removed at once instead of staying on screen.
        if (!group) {
            scene().Destroy(o);
            return;
        }
        engine::Handle<engine::ui::CanvasGroup> g(group);
        auto& tw = engine::TweenEngine::Of(scene());
        tweenList.push_back(tw.To([g] { return g ? g->alpha : 0.0f; },
                                  [g](float a) {
                                      if (g) g->SetAlpha(a);
                                  },
                                  0.0f, 0.3f)
                                .SetTarget(o)
                                .OnComplete([this, h] {
                                    // The clone may already have been destroyed by the time the
                                    // fade completes.
                                    if (h) scene().Destroy(h.Get());
                                }));
    }));
}

// Grows the button from nothing to full size in the given time; the easing overshoots slightly
// before it settles.
void MainUI::ShowGatlingBtn(float time) {
    engine::SceneObject* b = videoAwardBtn.Get();
    if (!b) return;
    Show(b, true);
    b->transform().SetLocalScale({0, 0, 0});
    tweenList.push_back(engine::TweenEngine::Of(scene())
                            .Scale(b->transform(), 1.0f, time)
                            .SetEase(engine::Ease::OutBack));
}

void MainUI::OnDestroy() {
    // Dropped first so that no event reaches the HUD while the base class tears it down.
    subscriptions_.clear();
    BaseBehaviour::OnDestroy();
}
