#include "game/game_flow/scenes.h"

#include "engine/audio/audio_listener.h"
#include "engine/camera/camera_brain.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "game/data/game_layers.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/game_components.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/sdk_launch.h"

namespace Scenes {

namespace {

engine::Camera* AddMainCamera(engine::Scene& scene) {
    engine::SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::AudioListener>();
    return camera;
}

}  // namespace

void BuildLoadingScene(engine::Scene& scene) {
    engine::Camera* camera = AddMainCamera(scene);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.18f, 0.3f, 1};
    engine::SceneObject* root = scene.CreateObject("Loading");
    root->AddComponent<SdkLaunch>();
    auto* load = root->AddComponent<LoadManager>();
    load->loadScene = kGame;
    load->ABTestKeys = {"ABCDtest", "GunType", "Sign", "Upgrade", "Offline"};
}

void BuildGameScene(engine::Scene& scene) {
    engine::Camera* camera = AddMainCamera(scene);
    camera->transform().SetPosition({0, 2.2f, -4});
    camera->transform().SetEulerAngles({12, 0, 0});
    camera->farClipPlane = 200;
    camera->sceneObject().AddComponent<engine::CameraBrain>()->defaultBlendTime = 0;
    engine::SceneObject* sun = scene.CreateObject("Directional Light");
    sun->AddComponent<engine::Light>();
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* settings = scene.CreateObject("RenderSettings")->AddComponent<engine::RenderSettings>();
    settings->fog = true;
    settings->fogStartDistance = 25;
    settings->fogEndDistance = 90;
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
