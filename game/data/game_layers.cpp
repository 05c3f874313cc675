/*
 * Gives the engine the game's layer names and loads the table of which layers collide into a
 * scene's physics world. Either way a load can fail ends in a log line and an early return, before
 * the physics settings are touched.
 */
#include "game/data/game_layers.h"

#include <array>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace GameLayers {
void Register() {
    static constexpr std::array<const char*, 9> kNames = {
        "Enemy",       "Obstacle",          "Ground",    "Prop", "NailedNail", "NoCollison",
        "GravityNail", "FirstPersonWeapon", "ArmorCloth"};
    // Position in the list fixes the layer number: "Enemy" becomes 8 and "ArmorCloth" 16, so
    // inserting a name renumbers those after it.
    for (size_t i = 0; i < kNames.size(); ++i) {
        engine::Layers::SetName(8 + static_cast<int>(i), kNames[i]);
    }
}

void ApplyCollisionMatrix(engine::Scene& scene) {
    const auto file = engine::AssetPath("physics/layers.json");
    std::ifstream in(file);
    if (!in) {
        engine::Log("collision matrix " + file.string() + ": not found; all layers collide");
        return;
    }
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        engine::Log("collision matrix " + file.string() + ": not valid JSON; all layers collide");
        return;
    }
    engine::PhysicsWorld::Of(scene).settings().LoadCollisionMatrix(doc, file.string());
}

}  // namespace GameLayers
