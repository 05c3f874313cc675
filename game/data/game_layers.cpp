#include "game/data/game_layers.h"

#include <array>

#include "engine/core/layers.h"

namespace GameLayers {
void Register() {
    static constexpr std::array<const char*, 9> kNames = {
        "Enemy",       "Obstacle",          "Ground",    "Prop", "NailedNail", "NoCollison",
        "GravityNail", "FirstPersonWeapon", "ArmorCloth"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        engine::Layers::SetName(8 + static_cast<int>(i), kNames[i]);
    }
}
}  // namespace GameLayers
