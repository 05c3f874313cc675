#include "game/game_flow/game_components.h"

#include "engine/core/component_registry.h"
#include "game/enemies/enemy.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Level>();
    ComponentRegistry::Register<PathPoint>();
    ComponentRegistry::Register<EnemyPlatform>();
    ComponentRegistry::Register<LauchPoint>();
    ComponentRegistry::Register<Enemy>();
    ComponentRegistry::Register<Player>();
}
