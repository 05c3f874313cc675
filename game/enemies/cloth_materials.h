#pragma once
// The effect service's material lists (hit flashes, the iron look), loaded by resource name.
#include <string>
#include <vector>

#include "engine/render/material.h"

namespace ClothMaterials {
// Every name that loads; missing ones are skipped (the loader logs them).
std::vector<engine::MaterialPtr> Load(const std::vector<std::string>& names);
std::vector<engine::MaterialPtr> ShootArmor();
std::vector<engine::MaterialPtr> Iron();
engine::MaterialPtr ShootBoss();
engine::MaterialPtr Face(int index);
}  // namespace ClothMaterials
