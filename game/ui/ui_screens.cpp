/*
 * Makes the UI component types known to the engine's registry and connects the popup manager to
 * two game flow hooks. Registering a type creates no screen; it only lets the registry find the
 * type later, so this has to run before a template that uses one of them is built.
 */
#include "game/ui/ui_screens.h"

#include "engine/core/component_registry.h"
#include "game/game_flow/pop_hooks.h"
#include "game/services/sdk_helper.h"
#include "game/ui/fail.h"
#include "game/ui/hint.h"
#include "game/ui/level_progress.h"
#include "game/ui/main_ui.h"
#include "game/ui/offline.h"
#include "game/ui/pop_manager.h"
#include "game/ui/reward_ui.h"
#include "game/ui/select_lv.h"
#include "game/ui/set_up.h"
#include "game/ui/settle.h"
#include "game/ui/shop.h"
#include "game/ui/shop_item.h"
#include "game/ui/sign_ui.h"
#include "game/ui/upgrade.h"
#include "game/ui/user.h"
#include "game/ui/weapon_ui.h"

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
    ComponentRegistry::Register<WeaponUI>();
    ComponentRegistry::Register<SignUI>();
    ComponentRegistry::Register<Offline>();
    ComponentRegistry::Register<RewardUI>();
    ComponentRegistry::Register<SelectLv>();
    ComponentRegistry::Register<SdkHelper>();
    // The manager is looked up when a hook fires, not when it is set, so no PopManager pointer is
    // kept here. Init runs before CheckPopView within the same call.
    PopHooks::Get().atSceneStart = [] {
        PopManager* pop = PopManager::Instance();
        pop->Init();
        pop->CheckPopView();
    };
    PopHooks::Get().atSignLevel = [] { PopManager::Instance()->CheckSignView(); };
}
