// A visible armour piece: flashes when hit, sinks away after it fell off.
#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/behaviour_extensions.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/cloth_materials.h"

void ArmorCloth::Reflect(engine::FieldVisitor& v) {
    v.Field("bodyType", bodyType);
}

void ArmorCloth::Start() {
    RecordMaterials();
}

void ArmorCloth::RecordMaterials() {
    // Cleared first so that a second call replaces the list instead of doubling it.
    defaultMaterials.clear();
    if (auto* r = GetComponent<engine::MeshRenderer>())
        for (size_t i = 0; i < r->materialCount(); ++i)
            defaultMaterials.push_back(r->drawMaterials().at(i));
}

// Swaps the whole material list for the flash set and puts the recorded list back 0.2 s later.
// Each hit queues its own restore; they all set the same recorded list, so their order does not
// matter.
void ArmorCloth::ShootedEffect() {
    // Hit before its first frame: what it wears now is what it goes back to.
    if (defaultMaterials.empty()) RecordMaterials();
    auto* r = GetComponent<engine::MeshRenderer>();
    if (!r) return;
    std::vector<engine::MaterialPtr> flash = ClothMaterials::ShootArmor();
    if (!flash.empty()) r->SetSharedMaterials(flash);
    routines.push_back(BehaviourExtensions::Delay(this, 0.2f, [this] {
        // The renderer is looked up again because it may be gone after the delay, and an empty
        // record is not applied since it would leave the mesh without materials.
        if (auto* own = GetComponent<engine::MeshRenderer>(); own && !defaultMaterials.empty())
            own->SetSharedMaterials(defaultMaterials);
    }));
}

void ArmorCloth::RemoveCloth() {
    routines.push_back(BehaviourExtensions::Delay(this, 3.0f, [this] {
        // Kinematic before the tween starts, so gravity and contacts do not fight the sinking
        // motion.
        if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
        auto& tweens = engine::TweenEngine::Of(scene());
        engine::SequenceHandle seq = tweens.NewSequence();
        seq.SetOwner(this);
        // The goal is worked out when the 3 s are over, from where the piece came to rest: at
        // height 0.5 it sinks to -1.5.
        seq.Append(tweens.MoveY(transform(), transform().position().y - 2, 1.5f));
        seq.AppendCallback([this] { scene().Destroy(&sceneObject()); });
        tweenList.push_back(seq);
    }));
}
