#include "game/game_flow/game_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/ui_components.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/popup_base.h"
#include "game/game_flow/ui_manager.h"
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
    engine::ui::RegisterUiComponents();
    ComponentRegistry::Register<PopupBase>();
    ComponentRegistry::Register<UIManager>();
}
