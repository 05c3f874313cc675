#pragma once
// References to the effect templates and materials other components instantiate or assign.
// Each is a resource path, loaded when first used; the defaults name the shipped effects.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/base/scene_singleton.h"

class EffectManager : public SceneSingleton<EffectManager> {
    ENGINE_COMPONENT(EffectManager)
public:
    std::string EnemyBombEffectTemplate = "Effects/EnemyBomb";
    std::string EnemyBombHeadEffectTemplate = "Effects/EnemyBombHead";
    std::string LevelSucceedEffectTemplate = "Effects/LevelSucceed";
    std::string ShootEffectTemplate = "Effects/Shoot";
    std::string NailedIronEffectTemplate = "Effects/NailedIron";
    std::string ShootDiamondEffectTemplate = "Effects/ShootDiamond";
    // Enemy faces by expression index: calm, hit (two), losing a limb (three), dead.
    std::vector<std::string> expression = {"Materials/face_normal", "Materials/face_hurt",
                                           "Materials/face_wince",  "Materials/face_pain",
                                           "Materials/face_shock",  "Materials/face_cry",
                                           "Materials/face_dead"};
    std::vector<std::string> shootArmorMats = {"Materials/armor_flash"};
    std::vector<std::string> ironMats = {"Materials/iron_plate"};
    std::string shootBossMat = "Materials/boss_flash";
    std::vector<std::string> switchMats = {"Materials/organ_switch_used"};
    // Created empty; content may fill it.
    std::map<std::string, std::string> enemys;

    void Reflect(engine::FieldVisitor& v) override;

    // An instance of the effect template at `path`, placed at a world position and set to
    // remove itself when its particles stop. Null (with one log line from the loader) when
    // the template is missing.
    static engine::SceneObject* SpawnEffect(engine::Scene& scene, const std::string& path,
                                            const engine::Vec3& position);
    // The same through the scene's effect manager field chosen by the caller.
    engine::SceneObject* Spawn(const std::string& path, const engine::Vec3& position);
};
