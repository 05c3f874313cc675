/*
 * Sets a trap off once and gives it its used look. The "OpenOrgan" message reaches OpenOrgan,
 * which marks the trap as triggered, publishes the event and then calls the derived class's Open.
 * Open in turn uses PlayTriggerSwitchAnim and PlaySound from here. A derived Awake has to call
 * this one, or the switch and marker are never found.
 */
#include "game/traps/organ.h"

#include "engine/anim/tween_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/effect_manager.h"
#include "game/base/impacts.h"
#include "game/data/data_manager.h"

void Organ::Reflect(engine::FieldVisitor& v) {
    v.Field("isTriggered", isTriggered);
}

void Organ::Awake() {
    BaseBehaviour::Awake();
    triggerSwitch = TransformExtensions::GetChildByName(&transform(), "TriggerSwitch");
    jiantou = TransformExtensions::GetChildByName(&transform(), "jiantou");
    // Held as handles too: the transforms are read only while their objects live.
    switchObj_ = triggerSwitch ? &triggerSwitch->sceneObject() : nullptr;
    jiantouObj_ = jiantou ? &jiantou->sceneObject() : nullptr;
}

bool Organ::OnMessage(std::string_view name, std::string_view argument) {
    // The argument must be this trap's own class name. Anything else returns false, reporting the
    // message as not handled.
    if (name != "OpenOrgan" || argument != TypeName()) return false;
    OpenOrgan();
    return true;
}

void Organ::OpenOrgan() {
    if (isTriggered) return;
    // Set before Open runs, so a message sent while the trap is opening is ignored, and derived
    // classes can already rely on the flag.
    isTriggered = true;
    Hit used;
    used.source = HitSource::Trap;
    used.layer = sceneObject().layer();
    used.target = &sceneObject();
    used.by = &sceneObject();
    used.point = transform().position();
    // Published before Open, so listeners hear of the trap before any hit that Open itself causes.
    Impacts::Of(scene()).Record(used);
    Open();
}

void Organ::PlayTriggerSwitchAnim(float rise) {
    if (engine::SceneObject* marker = jiantouObj_.Get()) marker->SetActive(false);
    if (engine::SceneObject* sw = switchObj_.Get()) {
        engine::Transform& t = sw->transform();
        // The target height is worked out from the present one: a switch at 0.3 with a rise of
        // 0.05 ends at 0.35, and a rise of 0 leaves it in place.
        tweenList.push_back(
            engine::TweenEngine::Of(scene()).LocalMoveY(t, t.localPosition().y + rise, 0.2f));
        EffectManager* fx = EffectManager::Instance();
        if (auto* r = sw->GetComponent<engine::MeshRenderer>();
            r && fx && !fx->switchMats.empty()) {
            std::vector<engine::MaterialPtr> mats;
            for (const std::string& name : fx->switchMats)
                if (engine::MaterialPtr m = engine::MaterialLibrary::Load(name)) mats.push_back(m);
            // If none of the names loads, the switch keeps the materials it has instead of ending
            // up with none.
            if (!mats.empty()) r->SetSharedMaterials(std::move(mats));
        }
    }
    for (engine::Outline* o : sceneObject().GetComponentsInChildren<engine::Outline>(true))
        o->SetEnabled(false);
}

void Organ::PlaySound(engine::SceneObject& on, const char* clip) {
    DataManager* data = DataManager::Instance();
    if (!data || data->AudioOpen() != 1) return;
    auto* source = on.AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->Play();
}
