/*
 * Looks up material names in the effect manager at each call and loads them through the material
 * library. Without a manager the lists come back empty and the single materials null, so callers
 * must be ready for both.
 */
#include "game/enemies/cloth_materials.h"

#include "engine/render/material_library.h"
#include "game/base/effect_manager.h"

namespace ClothMaterials {

// Skipped names leave no gap, so a position in the result need not match the position in `names`.
std::vector<engine::MaterialPtr> Load(const std::vector<std::string>& names) {
    std::vector<engine::MaterialPtr> out;
    for (const std::string& n : names)
        if (engine::MaterialPtr m = engine::MaterialLibrary::Load(n)) out.push_back(m);
    return out;
}

std::vector<engine::MaterialPtr> ShootArmor() {
    const EffectManager* fx = EffectManager::Instance();
    return fx ? Load(fx->shootArmorMats) : std::vector<engine::MaterialPtr>{};
}

std::vector<engine::MaterialPtr> Iron() {
    const EffectManager* fx = EffectManager::Instance();
    return fx ? Load(fx->ironMats) : std::vector<engine::MaterialPtr>{};
}

// On null, BossCloth keeps the mesh's present look instead of flashing.
engine::MaterialPtr ShootBoss() {
    const EffectManager* fx = EffectManager::Instance();
    return fx && !fx->shootBossMat.empty() ? engine::MaterialLibrary::Load(fx->shootBossMat)
                                           : nullptr;
}

engine::MaterialPtr Face(int index) {
    const EffectManager* fx = EffectManager::Instance();
    // The sign is tested before the cast, since -1 would become a huge index.
    if (!fx || index < 0 || static_cast<size_t>(index) >= fx->expression.size()) return nullptr;
    return engine::MaterialLibrary::Load(fx->expression[static_cast<size_t>(index)]);
}

}  // namespace ClothMaterials
