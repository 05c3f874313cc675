#include "game/ui/ui_screens.h"

#include "engine/core/component_registry.h"
#include "game/ui/fail.h"
#include "game/ui/hint.h"
#include "game/ui/level_progress.h"
#include "game/ui/main_ui.h"
#include "game/ui/set_up.h"
#include "game/ui/settle.h"
#include "game/ui/shop.h"
#include "game/ui/shop_item.h"
#include "game/ui/upgrade.h"
#include "game/ui/user.h"

void RegisterUiScreens() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Settle>();
    ComponentRegistry::Register<MainUI>();
    ComponentRegistry::Register<LevelProgress>();
    ComponentRegistry::Register<SetUp>();
    ComponentRegistry::Register<User>();
    ComponentRegistry::Register<Hint>();
    ComponentRegistry::Register<Fail>();
    ComponentRegistry::Register<Upgrade>();
    ComponentRegistry::Register<Shop>();
    ComponentRegistry::Register<ShopItem>();
}
