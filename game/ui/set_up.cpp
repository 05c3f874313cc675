/*
 * Drives a drawer that slides out from a gear button and holds the sound, haptics, restart and
 * privacy buttons. Awake finds the child objects, then Start subscribes to SETUP_CLOSE, binds the
 * clicks and has Init draw the icons from the stored switches. The gear click and the close event
 * both end in SetDrawerState, where isOpenDrawer picks the direction and optCompleted turns away a
 * call that comes while the last move is still settling.
 */
#include "game/ui/set_up.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/game_flow/game.h"
#include "game/services/game_ad.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

void SetUp::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    VibrationBtn = Child(root, "VibrationBtn");
    AudioBtn = Child(root, "AudioBtn");
    RefreshBtn = Child(root, "RefreshBtn");
    SetUpBtn = Child(root, "SetUpBtn");
    ImageDrawer = Child(root, "ImageDrawer");
    ImageBg = Child(root, "ImageBg");
    PrivaceBtn = Child(root, "PrivaceBtn");
}

void SetUp::Start() {
    InitLisenter();
    clicks_.push_back(OnClick(VibrationBtn.Get(), this, [this] {
        PlayClick();
        // The switch is stored as a number: 0 becomes 1 and anything else becomes 0. Init then
        // reads the stored value back, so the icon follows the data and not the click.
        if (DataManager* data = DataManager::Instance())
            data->SetVibrationOpen(data->VibrationOpen() == 0 ? 1 : 0);
        Init();
    }));
    clicks_.push_back(OnClick(AudioBtn.Get(), this, [this] {
        PlayClick();
        if (DataManager* data = DataManager::Instance())
            data->SetAudioOpen(data->AudioOpen() == 0 ? 1 : 0);
        Init();
    }));
    clicks_.push_back(OnClick(RefreshBtn.Get(), this, [] {
        PlayClick();
        Events::Signal<CTEventType::REMOVE_ALL_WINDOW>();
        if (Game* game = Game::Instance()) game->EnterLevel();
        Events::Signal<CTEventType::SETUP_CLOSE>();
    }));
    clicks_.push_back(OnClick(SetUpBtn.Get(), this, [this] {
        PlayClick();
        SetDrawerState();
    }));
    clicks_.push_back(OnClick(PrivaceBtn.Get(), this, [] {
        PlayClick();
        Cfg* cfg = Cfg::Instance();
        // Without a Cfg the click falls through to the privacy page.
        if (cfg && cfg->isCanSelectLV) {
            Events::Emit(Events::ShowWindow{Cfg::windows::select_lv});
        } else if (GameAd* ad = GameAd::Instance()) {
            ad->OpenPrivace();
        }
    }));
    Init();
}

void SetUp::InitLisenter() {
    subscriptions_.emplace_back(CTEventType::SETUP_CLOSE, CallBack(this, &SetUp::OnSetUpClose));
}

void SetUp::Init() {
    DataManager* data = DataManager::Instance();
    // The value becomes the end of a sprite name, so 1 gives "ui_Sound_1". With no DataManager
    // both switches are drawn as 1.
    const int audio = data ? data->AudioOpen() : 1;
    const int vibration = data ? data->VibrationOpen() : 1;
    if (auto* img = AudioBtn ? AudioBtn->GetComponent<engine::ui::Image>() : nullptr)
        img->SetSprite("GUI/ui", "ui_Sound_" + std::to_string(audio));
    if (auto* img = VibrationBtn ? VibrationBtn->GetComponent<engine::ui::Image>() : nullptr)
        img->SetSprite("GUI/ui", "ui_Haptic_" + std::to_string(vibration));
    transform().SetLocalScale({1, 1, 1});
    transform().SetAsLastSibling();
}

void SetUp::SetDrawerState() {
    // Calls during a move are dropped, not queued. The drawer's target is worked out from its
    // present position, so starting in mid-move would leave it resting in the wrong place.
    if (!optCompleted) return;
    transform().SetAsLastSibling();
    optCompleted = false;
    const bool open = isOpenDrawer;
    auto& tweens = engine::TweenEngine::Of(scene());
    if (SetUpBtn) {
        tweenList.push_back(tweens.LocalRotate(SetUpBtn->transform(),
                                               engine::Vec3{0, 0, open ? 0.0f : 145.0f}, 0.1f,
                                               engine::RotateMode::Shortest));
    }
    if (ImageDrawer) {
        // The travel is relative: from y = 100 opening goes to -280, and closing adds the 380 back
        // to reach 100 again.
        const float y = ImageDrawer->transform().localPosition().y;
        tweenList.push_back(
            tweens.LocalMoveY(ImageDrawer->transform(), open ? y + kSlide : y - kSlide, 0.1f));
    }
    if (auto* rect = ImageBg ? ImageBg->GetComponent<engine::ui::RectTransform>() : nullptr) {
        engine::Handle<engine::ui::RectTransform> r(rect);
        const engine::Vec2 end{rect->sizeDelta.x, open ? kClosedHeight : kOpenHeight};
        tweenList.push_back(tweens
                                .To([r] { return r ? r->sizeDelta : engine::Vec2{}; },
                                    [r](engine::Vec2 v) {
                                        if (r) r->sizeDelta = v;
                                    },
                                    end, 0.1f)
                                .SetTarget(ImageBg.Get()));
    }
    isOpenDrawer = !isOpenDrawer;
    // The lock lasts 0.2 s, longer than the 0.1 s tweens, so they have time to finish before the
    // next toggle.
    routines.push_back(BehaviourExtensions::Delay(this, 0.2f, [this] { optCompleted = true; }));
}

void SetUp::OnSetUpClose(const EventArgs&) {
    // SetDrawerState toggles, so without this test the event would open a closed drawer.
    if (isOpenDrawer) SetDrawerState();
}

void SetUp::OnDestroy() {
    subscriptions_.clear();
    BaseBehaviour::OnDestroy();
}
