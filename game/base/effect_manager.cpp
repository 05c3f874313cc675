/*
 * Creates effect objects from template paths and exposes the manager's path fields to reflection.
 * Spawning loads the template, instantiates it in the given scene, moves it into place and makes
 * sure it carries the component that removes it later. A step that yields nothing ends the spawn
 * with null, so callers must test the result.
 */
#include "game/base/effect_manager.h"

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/base/particle_auto_destroy.h"

void EffectManager::Reflect(engine::FieldVisitor& v) {
    v.Field("EnemyBombEffectTemplate", EnemyBombEffectTemplate);
    v.Field("EnemyBombHeadEffectTemplate", EnemyBombHeadEffectTemplate);
    v.Field("LevelSucceedEffectTemplate", LevelSucceedEffectTemplate);
    v.Field("ShootEffectTemplate", ShootEffectTemplate);
    v.Field("NailedIronEffectTemplate", NailedIronEffectTemplate);
    v.Field("ShootDiamondEffectTemplate", ShootDiamondEffectTemplate);
    v.Field("expression", expression);
    v.Field("shootArmorMats", shootArmorMats);
    v.Field("ironMats", ironMats);
    v.Field("shootBossMat", shootBossMat);
    v.Field("switchMats", switchMats);
}

engine::SceneObject* EffectManager::SpawnEffect(engine::Scene& scene, const std::string& path,
                                                const engine::Vec3& position) {
    // An empty path means no effect, so it returns before the loader is asked.
    if (path.empty()) return nullptr;
    engine::TemplatePtr tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) return nullptr;
    engine::SceneObject* fx = tpl->Instantiate(scene);
    if (!fx) return nullptr;
    fx->transform().SetPosition(position);
    // A template that already carries the component keeps its own, with whatever settings it has.
    if (!fx->GetComponent<ParticleAutoDestroy>()) fx->AddComponent<ParticleAutoDestroy>();
    return fx;
}

engine::SceneObject* EffectManager::Spawn(const std::string& path, const engine::Vec3& position) {
    return SpawnEffect(scene(), path, position);
}
