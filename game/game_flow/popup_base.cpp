/*
 * Gives a pop-up its close button, opening bounce and closing request. OnClose only emits
 * RemoveWindow and leaves the removal to the listener.
 */
#include "game/game_flow/popup_base.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"
#include "game/game_flow/audio_manager.h"

void PopupBase::Start() {
    if (engine::ui::Button* button = closeButton.Get())
        closeClick_ = button->OnClick(this, [this] { OnClose(); });
}

void PopupBase::PopUpEffect() {
    if (engine::Transform* bg = TransformExtensions::GetChildByName(&transform(), "BackGround")) {
        // Starts from nothing, then runs 1.05, 0.95, 1.02 and 1.0 over 0.2 + 3 * 0.1 = 0.5
        // seconds.
        bg->SetLocalScale({0, 0, 0});
        auto& tweens = engine::TweenEngine::Of(scene());
        auto step = [&](float to, float seconds) {
            return tweens.Scale(*bg, to, seconds).SetEase(engine::Ease::Linear);
        };
        engine::SequenceHandle seq = tweens.NewSequence();
        seq.Append(step(1.05f, 0.2f))
            .Append(step(0.95f, 0.1f))
            .Append(step(1.02f, 0.1f))
            .Append(step(1.0f, 0.1f));
        tweenList.push_back(seq);
    }
    // Activated after the scale is zeroed, so the background does not flash at full size.
    sceneObject().SetActive(true);
}

void PopupBase::OnClose() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayNormalSound("buttonClick");
    Events::Emit(Events::RemoveWindow{&sceneObject()});
}
