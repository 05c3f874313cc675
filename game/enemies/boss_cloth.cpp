// A boss mesh that flashes when hit, and shows the death colour if the boss died meanwhile.
#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/puppet/puppet.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/behaviour_extensions.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/cloth_materials.h"
#include "game/enemies/enemy.h"

void BossCloth::Reflect(engine::FieldVisitor& v) {
    v.Field("bodyType", bodyType);
}

void BossCloth::Start() {
    RecordMaterials();
}

void BossCloth::RecordMaterials() {
    defaultMaterials.clear();
    if (auto* r = GetComponent<engine::MeshRenderer>())
        for (size_t i = 0; i < r->materialCount(); ++i)
            defaultMaterials.push_back(r->drawMaterials().at(i));
}

void BossCloth::ShootedEffect() {
    // Hit before its first frame: what it wears now is what it goes back to.
    if (defaultMaterials.empty()) RecordMaterials();
    auto* r = GetComponent<engine::MeshRenderer>();
    engine::MaterialPtr flash = ClothMaterials::ShootBoss();
    if (r && flash)
        r->SetSharedMaterials(std::vector<engine::MaterialPtr>(defaultMaterials.size(), flash));
    routines.push_back(BehaviourExtensions::Delay(this, 0.1f, [this] {
        // The mesh rides on the ragdoll after build: its enemy is the puppet's target.
        Enemy* owner = sceneObject().GetComponentInParent<Enemy>();
        if (engine::Puppet* p = engine::Puppet::FindPuppet(sceneObject()); !owner && p)
            if (engine::SceneObject* t = p->target.Get()) owner = t->GetComponent<Enemy>();
        auto* own = GetComponent<engine::MeshRenderer>();
        if (!owner || !own) return;
        if (!defaultMaterials.empty()) own->SetSharedMaterials(defaultMaterials);
        if (owner->m_state != ActorState::Dead) return;
        for (size_t i = 0; i < own->materialCount(); ++i)
            if (engine::Material* m = own->material(i)) m->SetColor(Actor::kDeadTint);
    }));
}
