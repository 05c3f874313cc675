/*
 * Turns animation events into a camera shake and a stomp. Awake puts both sources on this object;
 * later messages pass through OnMessage to OnAnimationEvent, which filters them by event name and
 * by the owner's state before using those sources.
 */
#include "game/enemies/giant_foot.h"

#include "game/data/data_manager.h"
#include "game/enemies/camera_shake.h"
#include "game/enemies/enemy.h"

void GiantFoot::Awake() {
    BaseBehaviour::Awake();
    auto* source = sceneObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = "Audios/gaintFoot";
    footAS = source;
    auto* impulse = sceneObject().AddComponent<engine::CameraImpulseSource>();
    impulse->signal = CameraShake::LoadSignal(CameraShake::kRawSignal);
    // Stays disabled until the first accepted event, which enables it just before the impulse.
    impulse->SetEnabled(false);
    impulseSource = impulse;
}

bool GiantFoot::OnMessage(std::string_view name, std::string_view argument) {
    // The animation event relay sends its events up as this message.
    if (name != "OnAnimationEventListener") return false;
    OnAnimationEvent(argument);
    return true;  // every component on the way up hears it all the same
}

void GiantFoot::OnAnimationEvent(std::string_view eventName) {
    if (eventName != "FootDown" && eventName != "LeftHand_Hammer_completed" &&
        eventName != "RightHand_Hammer_completed" && eventName != "DoubleHand_Hammer_completed")
        return;
    // Looked up the parents at each event; with no Enemy above, nothing shakes or sounds.
    Enemy* owner = sceneObject().GetComponentInParent<Enemy>();
    if (!owner || owner->m_state == ActorState::Dead) return;
    if (engine::CameraImpulseSource* impulse = impulseSource.Get()) {
        impulse->SetEnabled(true);
        impulse->GenerateImpulse();
    }
    // The sound setting is read per event and does not affect the shake.
    DataManager* data = DataManager::Instance();
    if (data && data->AudioOpen() == 1)
        if (engine::AudioSource* source = footAS.Get()) source->Play();
}
