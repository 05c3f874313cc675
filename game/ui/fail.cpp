/*
 * Plays the entrance of the death window and handles its two ways out. Awake hides the buttons,
 * then Start wires their clicks and builds one sequence that drops the title, slides the flag in
 * and reveals the buttons one after the other. Declining and a completed video compete for the
 * shared done_ flag: whichever comes first sets it, and the other then does nothing. Both end by
 * asking for the window's removal.
 */
#include "game/ui/fail.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/services/game_ad.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;
using engine::Ease;

void Fail::Awake() {
    BaseBehaviour::Awake();
    NoThankBtn = Child(&sceneObject(), "NoThankBtn");
    resurrectBtn = Child(&sceneObject(), "ResurrectBtn");
    flagImage = Child(&sceneObject(), "FlagImage");
    // Both buttons pop in by the sequence below.
    Show(NoThankBtn.Get(), false);
    Show(resurrectBtn.Get(), false);
    Events::Signal<CTEventType::SETUP_CLOSE>();
}

void Fail::Start() {
    noThankClick_ = OnClick(NoThankBtn.Get(), this, [this] { OnNoThank(); });
    resurrectClick_ = OnClick(resurrectBtn.Get(), this, [this] { OnResurrect(); });
    auto& tweens = engine::TweenEngine::Of(scene());
    if (auto* dim = GetComponent<engine::ui::Image>()) {
        engine::Handle<engine::ui::Image> d(dim);
        // The template's own alpha is the target of the fade, so it must be read before it is
        // zeroed.
        const float alpha = dim->color.a;
        dim->color.a = 0;
        tweenList.push_back(tweens
                                .To([d] { return d ? d->color.a : 0.0f; },
                                    [d](float a) {
                                        if (d) d->color.a = a;
                                    },
                                    alpha, 0.1f)
                                .SetTarget(&sceneObject()));
    }
    engine::SequenceHandle seq = tweens.NewSequence();
    engine::SceneObject* title = Child(&sceneObject(), "TitleBg");
    if (auto* rect = title ? title->GetComponent<engine::ui::RectTransform>() : nullptr) {
        engine::Handle<engine::ui::RectTransform> r(rect);
        seq.Append(tweens
                       .To([r] { return r ? r->anchoredPosition().y : 0.0f; },
                           [r](float y) {
                               if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
                           },
                           0.0f, 0.5f)
                       .SetTarget(title)
                       .SetEase(Ease::OutBounce));
    } else {
        // Stands in for the missing title tween with the same length, so the later steps keep
        // their times: resurrection at 0.5 + 0.15 = 0.65 s, decline at 2.65 s.
        seq.AppendInterval(0.5f);
    }
    if (flagImage)
        seq.Append(tweens.LocalMoveX(flagImage->transform(), 0.0f, 0.15f));
    else
        seq.AppendInterval(0.15f);
    seq.AppendCallback([this] { PopIn(resurrectBtn.Get()); });
    seq.AppendInterval(2.0f);
    seq.AppendCallback([this] { PopIn(NoThankBtn.Get()); });
    // The callbacks above hold a bare this, so the sequence is tied to this component.
    seq.SetOwner(this);
    tweenList.push_back(seq);
}

// Activates the button at a fifth of its size and grows it to full size in 0.15 s. Only x is
// forced to 0; height and depth stay as the template has them.
void Fail::PopIn(engine::SceneObject* button) {
    if (!button) return;
    button->SetActive(true);
    engine::Transform& t = button->transform();
    const engine::Vec3 p = t.localPosition();
    t.SetLocalPosition({0, p.y, p.z});
    t.SetLocalScale({0.2f, 0.2f, 0.2f});
    tweenList.push_back(
        engine::TweenEngine::Of(scene()).Scale(t, 1.0f, 0.15f).SetEase(Ease::OutCirc));
}

void Fail::Update() {
    RefreshVideoButton(resurrectBtn.Get());
}

void Fail::OnNoThank() {
    if (done_) return;
    done_ = true;
    PlayClick();
    if (Game* game = Game::Instance()) game->EnterLevel();
    Events::Emit(Events::RemoveWindow{&sceneObject()});
}

void Fail::OnResurrect() {
    if (done_) return;
    // done_ stays false here because the video may not be completed; until the reward arrives the
    // player can still decline.
    PlayClick();
    GameAd* ad = GameAd::Instance();
    if (!ad) return;
    // The reward can arrive after this window is gone, so the callback holds a handle instead of
    // this.
    engine::Handle<Fail> self(this);
    ad->OnShowRewardsAd(PlacementName::Level_Revive, [self] {
        Fail* fail = self.Get();
        // Declined while the video played: the level has restarted, nothing to revive.
        if (!fail || fail->done_) return;
        fail->done_ = true;
        if (DataManager* data = DataManager::Instance())
            data->AddResurrectTimesByLevel(UserModel::Instance()->LevelId() + 1);
        Events::Signal<CTEventType::PLAYRE_RESURRECT>();
        Events::Emit(Events::RemoveWindow{&fail->sceneObject()});
    });
}
