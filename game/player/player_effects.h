#pragma once
// Transient effects the player spawns (muzzle flash, win burst) and the colours of the hand
// models. Effects are optional templates: a missing one is skipped quietly.
#include <string>
#include <string_view>

#include "engine/core/scene.h"

namespace PlayerEffects {
// The effect service's muzzle and level-won templates.
std::string ShootEffectPath();
std::string WinEffectPath();

// Registers the "Materials/Weapon_*" colours used by the hand models (idempotent).
void RegisterMaterials();
// An instance of the effect template under parent (local origin) with its local scale times
// scale, set to remove itself when its particles stop; null when there is no such template.
engine::SceneObject* Spawn(engine::Scene& scene, std::string_view path, engine::Transform* parent,
                           float scale);
}  // namespace PlayerEffects
