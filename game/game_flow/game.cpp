/*
 * Drives a run from level entry to the result window. EnterLevel clears the previous run through
 * ResetData, restarts the random draws and the physics, builds the level and the player, and sets
 * Ready. Update then finds the Level and prepares the player, and in Gaming it watches for a win
 * or a death and schedules LevelEndAction. Delayed work is kept in delayedActions so that the next
 * ResetData can cancel it.
 */
#include "game/game_flow/game.h"

#include <algorithm>

#include "engine/camera/camera_brain.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/data/util.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/pop_hooks.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/services/game_ad.h"

void Game::Awake() {
    SceneSingleton<Game>::Awake();
    if (isDestroying()) return;
    buildingsNode = scene().Find("BuildingNode");
    if (!mainCamera) mainCamera = scene().Find("Main Camera");
    auto cams = scene().FindObjectsOfType<engine::VirtualCamera>(true);
    // The position in this order is the type that SwitchVirtualCamera takes, so renaming a camera
    // can change which type selects it. Names compare as text: "Cam10" comes before "Cam2".
    std::sort(cams.begin(), cams.end(), [](engine::VirtualCamera* a, engine::VirtualCamera* b) {
        return a->sceneObject().name() < b->sceneObject().name();
    });
    virtualCameras.assign(cams.begin(), cams.end());
}

void Game::SwitchVirtualCamera(int type) {
    for (auto& cam : virtualCameras) {
        if (cam) cam->sceneObject().SetActive(false);
    }
    // The listed cameras are all off by now, so a type outside the list leaves them off.
    if (engine::VirtualCamera* cam = GetVirtualCamera(type)) cam->sceneObject().SetActive(true);
    // Type 0 cuts at once; other types blend over two seconds.
    SetCameraBlendTime(type != 0 ? 2.0f : 0.0f);
}

void Game::SetCameraBlendTime(float time) {
    if (!mainCamera) return;
    if (auto* brain = mainCamera->GetComponent<engine::CameraBrain>())
        brain->defaultBlendTime = time;
}

engine::VirtualCamera* Game::GetVirtualCamera(int type) const {
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    if (type < 0 || static_cast<size_t>(type) >= virtualCameras.size()) return nullptr;
    return virtualCameras[static_cast<size_t>(type)].Get();
}

void Game::Start() {
    // The pop-ups' time stamps and the offline check, once the scene is up.
    if (PopHooks::Get().atSceneStart) PopHooks::Get().atSceneStart();
}

GameRun* GameRun::Current() {
    return Game::Existing();
}

Actor* Game::PlayerActor() const {
    return player.Get();
}

PathPoint* Game::PlayerStandPoint() const {
    const Player* p = player.Get();
    return p ? p->standPathPoint.Get() : nullptr;
}

float Game::PlayerHeight() const {
    const Player* p = player.Get();
    // The qualified name calls the base version; a plain call would come straight back to this
    // override.
    return p ? p->playerHight : GameRun::PlayerHeight();
}

void Game::SetState(GameState state) {
    // Setting the same state again does nothing, so HIDE_LEVEL is signalled once for each entry
    // into End.
    if (state == m_state) return;
    m_state = state;
    if (state == GameState::End) Events::Signal<CTEventType::HIDE_LEVEL>();
}

void Game::EnterGameScene() {
    InitABTestCfg();
    EnterLevel();
}

void Game::InitABTestCfg() {
    const std::string gunType = LoadManager::GetABTestValueByKey("GunType", "Default");
    // Weapon 3 and the default order hold for other group names. "StapleGun" changes the order but
    // keeps weapon 3.
    int weapon = 3;
    std::array<int, 9> order = kDefaultOrder;
    if (gunType == "FishGun") {
        weapon = 5;
        order = kFishGunOrder;
    } else if (gunType == "StapleGun") {
        order = kStapleGunOrder;
    }
    DataManager* data = DataManager::Instance();
    // Applies only while the weapon id is 0, so a weapon already in use is kept.
    if (!data || data->UseWeaponID() != 0) return;
    data->SetShopOrders(order);
    data->SetUseWeaponID(weapon);
    data->WriteWeaponUnlockState(weapon, 1);
    data->WriteWeaponObtainState(weapon, 1);
}

// Objects are destroyed immediately because EnterLevel builds the next level in the same call, and
// Update would otherwise be able to find the old Level under buildingsNode.
void Game::ResetData() {
    SetState(GameState::None);
    if (DataManager* data = DataManager::Instance()) data->reset();
    if (ResManager* res = ResManager::Instance()) res->ReleaseAll();
    if (Player* p = player.Get()) scene().DestroyImmediate(&p->sceneObject());
    player = nullptr;
    GameLaunch* launch = GameLaunch::Instance();
    if (launch && launch->isAutoLoadLevel && buildingsNode) {
        // A copy of the list, since destroying a child changes the parent's own list during the
        // loop.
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

// Stops what the last run still had pending. Without this a LevelEndAction scheduled just before a
// restart would open its result window over the new level. Finished actions also stay in the list
// until this clears it.
void Game::cleanAllDelayed() {
    for (auto& r : delayedActions) {
        if (r) scene().routines().Stop(r);
    }
    delayedActions.clear();
}

// The order matters: ResetData removes the old bodies before the physics restarts, and the random
// restart comes before the level is built so that the build draws from the new sequence.
void Game::EnterLevel() {
    ResetData();
    DataManager* data = DataManager::Instance();
    if (data) {
        const std::string tester = data->ABTestValue();
        // An empty tester value leaves the current default, which InitPopup reads later.
        if (!tester.empty()) Cfg::ABTestDefault_value = tester;
    }
    // The HUD is created at the first entry and kept; later entries only run Init again.
    if (!mainUI) CreateMainUI();
    if (Hud* hud = mainUI.Get()) hud->Init();
    // Must be set before the random restart below, because levelNumber() derives the seed from it.
    levelIndex_ = UserModel::Instance()->LevelId();
    // Every level starts its draws and its fixed steps afresh, so it is built the same and
    // starts the same whether it was reached through the save, by the tester switch or after
    // a win.
    engine::RestartGlobalRandom(static_cast<uint64_t>(levelNumber()));
    scene().RestartFixedSteps();
    // The last level's bodies are gone: the physics starts as in a new scene.
    engine::PhysicsWorld::Of(scene()).StartAfresh();
    GameLaunch* launch = GameLaunch::Instance();
    if (launch && launch->isAutoLoadLevel) {
        LoadingLevelPre(levelIndex_);
        if (engine::SceneObject* built = levelPreObj.Get()) {
            if (buildingsNode) built->transform().SetParent(&buildingsNode->transform(), true);
            built->SetActive(true);
        }
        // The handle only carries the object from LoadingLevelPre to this point; the built level
        // stays in the scene.
        levelPreObj = nullptr;
    }
    player = GeneratePlayer();
    SetState(GameState::Ready);
    // Compares the 1-based number, so index 2 is the first to pass (2 + 1 = 3).
    if (int64_t{levelIndex_} + 1 >= 3 && PopHooks::Get().atSignLevel) PopHooks::Get().atSignLevel();
    if (data && data->isUnLockedWeapon) {
        // Cleared before the window is requested, so one unlock opens the shop once.
        data->isUnLockedWeapon = false;
        Events::Emit(Events::ShowWindow{Cfg::windows::shop});
        Events::Emit(Events::ShowOrHide{false});
    }
    InitPopup();
}

void Game::CreateMainUI() {
    engine::TemplatePtr t = ResManager::LoadTemplate("GUI/main_ui");
    // mainUI stays empty, so the next level entry tries again.
    if (!t) return;
    engine::SceneObject* canvas = scene().Find("Canvas");
    engine::SceneObject* o = t->Instantiate(scene(), canvas ? &canvas->transform() : nullptr);
    o->SetName(t->name());
    o->transform().SetLocalRotation(engine::Quat::Identity());
    auto hud = engine::ComponentRegistry::Create(Hud::kComponent);
    // The type is checked before the component is attached; the static_cast below relies on it.
    if (!dynamic_cast<Hud*>(hud.get())) {
        engine::Log(std::string("GUI/main_ui: no HUD component ") + Hud::kComponent +
                    " is registered");
        return;
    }
    mainUI = static_cast<Hud*>(o->AddComponent(std::move(hud)));
}

void Game::InitPopup() {
    // Recorded with the other delayed actions, so a level left within 0.2 s cannot open the
    // offer for the next one as well.
    delayedActions.push_back(BehaviourExtensions::Delay(this, 0.2f, [] {
        const auto digit =
            LoadManager::GetABTestValueByKeyAndIdx(Cfg::ABTestKey, Cfg::ABTestDefault_value, 5);
        // An empty result also differs from "2", so a text too short to have a character at index
        // 5 ends here. A text such as "000002" goes on.
        if (digit != "2") return;
        DataManager* data = DataManager::Instance();
        const int levelId = UserModel::Instance()->LevelId();
        // Index 1 is level number 2, so this case and the one below cannot both open the window.
        if (levelId == 1 && data && data->FristGatingBullet() != 1) {
            Events::Emit(Events::ShowWindow{Cfg::windows::special_weapon});
        }
        // True for every tenth level number: index 9 gives (9 + 1) % 10 = 0, as does index 19.
        if ((levelId + 1) % 10 == 0) {
            Events::Emit(Events::ShowWindow{Cfg::windows::special_weapon});
        }
    }));
}

int Game::levelNumber() const {
    const GameLaunch* launch = GameLaunch::Existing();
    // The tester's level counts only with the switch on and a positive number; otherwise the saved
    // index decides.
    if (launch && launch->TestOpen && launch->levelId > 0) return launch->levelId;
    return levelIndex_ + 1;
}

void Game::LoadingLevelPre(int loadingLevelId) {
    GameLaunch* launch = GameLaunch::Instance();
    int number = Level::GetLevelId(loadingLevelId);
    const int rows = Level::GetLevelCfgCount();
    if (launch && launch->TestOpen && launch->levelId > 0 && rows > 0) {
        // Wraps a tester number past the last row: with 30 rows, 30 stays 30 and 31 becomes (31 -
        // 1) % 30 + 1 = 1. The test for rows above 0 also prevents a division by zero.
        number = (launch->levelId - 1) % rows + 1;
    }
    levelPreObj =
        Level::GenLevel(number, buildingsNode ? &buildingsNode->transform() : nullptr, [] {});
}

// Null when the template is missing or carries no Player; Update then stays in Ready, since it
// needs both a level and a player.
Player* Game::GeneratePlayer() {
    engine::TemplatePtr t = ResManager::LoadTemplate("Characters/Player");
    if (!t) return nullptr;
    engine::SceneObject* o = t->Instantiate(scene());
    o->SetName(t->name());
    return o->GetComponent<Player>();
}

engine::SceneObject* Game::GeneratePathPoint() {
    engine::TemplatePtr t = ResManager::LoadTemplate("Path/PathPoint");
    if (!t) return nullptr;
    engine::SceneObject* o = t->Instantiate(scene());
    o->SetName(t->name());
    engine::Transform* path =
        level ? TransformExtensions::GetChildByName(&level->transform(), "Path") : nullptr;
    // Without a current level or its "Path" child the point stays where it was created.
    if (path) o->transform().SetParent(path, true);
    return o;
}

void Game::Update() {
    switch (m_state) {
        case GameState::Ready: {
            // Tested before the search below, so a Level found in one frame is put to use in the
            // next.
            if (levelCur && player) {
                level = &levelCur->sceneObject();
                player->Reinit();
                // Leaving Ready keeps the player from being prepared again every frame.
                SetState(GameState::None);
            }
            if (!levelCur && buildingsNode) {
                // An authored map brings its Level inside the level root, a generated level
                // carries it on the root: search the whole tree.
                levelCur = buildingsNode->GetComponentInChildren<Level>();
            }
            break;
        }
        case GameState::Gaming: {
            Player* p = player.Get();
            if (!p) break;
            if (p->m_state == ActorState::Win) {
                delayedActions.push_back(
                    BehaviourExtensions::Delay(this, 1.0f, [this] { LevelEndAction(true); }));
                // Leaving Gaming at once makes sure the end is scheduled a single time, though the
                // player stays in Win during the delay.
                SetState(GameState::End);
            } else if (p->m_state == ActorState::Dead) {
                delayedActions.push_back(
                    BehaviourExtensions::Delay(this, 1.5f, [this] { LevelEndAction(false); }));
                SetState(GameState::End);
            }
            break;
        }
        default:
            break;
    }
}

void Game::LevelEndAction(bool completed) {
    double runTime = Util::GetTimeStampMs();
    if (DataManager* data = DataManager::Instance()) runTime -= data->enterLevelTime;
    // Clamped first, because converting a double outside the range of int is undefined. Without a
    // data manager the whole time stamp is used, and the clamp matters most then.
    const int seconds = static_cast<int>(std::clamp(runTime, -2147483648.0, 2147483647.0));
    if (GameAd* ad = GameAd::Instance())
        ad->OnGameFinished(completed, UserModel::Instance()->LevelId() + 1, seconds);
    Events::Emit(Events::ShowWindow{completed ? Cfg::windows::victory : Cfg::windows::fail});
}
