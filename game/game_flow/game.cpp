#include "game/game_flow/game.h"

#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/behaviour_extensions.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/event_manager.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"

namespace {
void Emit(CTEventType type, const EventArgs& args = {}) {
    if (EventManager* bus = EventManager::Instance()) bus->Emit(type, args);
}
}  // namespace

void Game::Awake() {
    SceneSingleton<Game>::Awake();
    if (isDestroying()) return;
    buildingsNode = scene().Find("BuildingNode");
}

void Game::SetState(GameState state) {
    if (state == m_state) return;
    m_state = state;
    if (state == GameState::End) Emit(CTEventType::HIDE_LEVEL);
}

void Game::EnterGameScene() {
    InitABTestCfg();
    EnterLevel();
}

void Game::InitABTestCfg() {
    const std::string gunType = LoadManager::GetABTestValueByKey("GunType", "Default");
    int weapon = 3;
    std::array<int, 9> order = kDefaultOrder;
    if (gunType == "FishGun") {
        weapon = 5;
        order = kFishGunOrder;
    } else if (gunType == "StapleGun") {
        order = kStapleGunOrder;
    }
    DataManager* data = DataManager::Instance();
    if (!data || data->UseWeaponID() != 0) return;
    data->SetShopOrders(order);
    data->SetUseWeaponID(weapon);
    data->WriteWeaponUnlockState(weapon, 1);
    data->WriteWeaponObtainState(weapon, 1);
}

void Game::ResetData() {
    SetState(GameState::None);
    if (DataManager* data = DataManager::Instance()) data->reset();
    GameLaunch* launch = GameLaunch::Instance();
    if (launch && launch->isAutoLoadLevel && buildingsNode) {
        const auto children = buildingsNode->transform().children();
        for (engine::Transform* child : children)
            scene().DestroyImmediate(&child->sceneObject());
    }
    for (auto& h : bullets) {
        if (h) scene().DestroyImmediate(h.Get());
    }
    for (auto& h : armorCloths) {
        if (h) scene().DestroyImmediate(h.Get());
    }
    cleanAllDelayed();
}

void Game::cleanAllDelayed() {
    for (auto& r : delayedActions) {
        if (r) scene().routines().Stop(r);
    }
    delayedActions.clear();
}

void Game::EnterLevel() {
    ResetData();
    DataManager* data = DataManager::Instance();
    if (data) {
        const std::string tester = data->ABTestValue();
        if (!tester.empty()) Cfg::ABTestDefault_value = tester;
    }
    levelIndex_ = UserModel::Instance()->LevelId();
    SetState(GameState::Ready);
    if (data && data->isUnLockedWeapon) {
        data->isUnLockedWeapon = false;
        Emit(CTEventType::SHOW_WINDOW, {std::string(Cfg::windows::shop)});
        Emit(CTEventType::SHOW_OR_HIDE, {false});
    }
    InitPopup();
}

void Game::InitPopup() {
    BehaviourExtensions::Delay(this, 0.2f, [this] {
        const auto digit =
            LoadManager::GetABTestValueByKeyAndIdx(Cfg::ABTestKey, Cfg::ABTestDefault_value, 5);
        if (digit != "2") return;
        DataManager* data = DataManager::Instance();
        const int levelId = UserModel::Instance()->LevelId();
        if (levelId == 1 && data && data->FristGatingBullet() != 1) {
            Emit(CTEventType::SHOW_WINDOW, {std::string(Cfg::windows::special_weapon)});
        }
        if ((levelId + 1) % 10 == 0) {
            Emit(CTEventType::SHOW_WINDOW, {std::string(Cfg::windows::special_weapon)});
        }
    });
}
