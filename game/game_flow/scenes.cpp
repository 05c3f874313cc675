#include "game/game_flow/scenes.h"

#include "game/data/game_layers.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/game_components.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/sdk_launch.h"

namespace Scenes {

void BuildLoadingScene(engine::Scene& scene) {
    engine::SceneObject* root = scene.CreateObject("Loading");
    root->AddComponent<SdkLaunch>();
    auto* load = root->AddComponent<LoadManager>();
    load->loadScene = kGame;
    load->ABTestKeys = {"ABCDtest", "GunType", "Sign", "Upgrade", "Offline"};
}

void BuildGameScene(engine::Scene& scene) {
    scene.CreateObject("BuildingNode");
    scene.CreateObject("Canvas");
    scene.CreateObject("Cfg")->AddComponent<Cfg>();
    auto* launch = scene.CreateObject("GameLaunch")->AddComponent<GameLaunch>();
    if (startLevel > 0) {
        launch->TestOpen = true;
        launch->levelId = startLevel;
    }
}

void RegisterAll(engine::Scene& scene) {
    GameLayers::Register();
    RegisterGameComponents();
    scene.RegisterScene(kLoading, BuildLoadingScene);
    scene.RegisterScene(kGame, BuildGameScene);
}

}  // namespace Scenes
