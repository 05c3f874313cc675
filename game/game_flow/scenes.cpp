/*
 * Builds both scenes object by object in code and registers the builders under their names. The
 * loading scene starts the content warm-up and the publisher SDK beside a LoadManager that is told
 * to go on to the game scene. The game scene sets up camera, light, fog, collision layers and
 * canvas, then adds the launcher. It reads `startLevel` and `tester` while it is being built, so
 * both must be set before that.
 */
#include "game/game_flow/scenes.h"

#include "engine/audio/audio_listener.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/cfg.h"
#include "game/data/game_layers.h"
#include "game/game_flow/content_warmup.h"
#include "game/game_flow/game_components.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/sdk_launch.h"
#include "game/level/level_environment.h"
#include "game/ui/loading_caption.h"

namespace Scenes {

namespace {

engine::Camera* AddMainCamera(engine::Scene& scene) {
    engine::SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::AudioListener>();
    return camera;
}

// The interface root of a portrait phone layout.
engine::ui::Canvas* AddCanvas(engine::Scene& scene) {
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::ui::Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    return canvas;
}

// Position and size are given relative to the anchors: where the two anchors meet, `size` is the
// size of the box itself; where they are apart, it is added to the span between them.
engine::ui::RectTransform& AddRect(engine::SceneObject& o, engine::Vec2 anchorMin,
                                   engine::Vec2 anchorMax, engine::Vec2 position,
                                   engine::Vec2 size) {
    auto& rect = engine::ui::EnsureRectTransform(o);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

// Title and the cycling caption, centred a little below the middle of the screen.
engine::ui::Text* AddLoadingCaption(engine::Scene& scene) {
    engine::ui::Canvas* canvas = AddCanvas(scene);
    engine::Transform* root = &canvas->transform();

    engine::SceneObject* title = scene.CreateObject("Title", root);
    // The anchors span the full width, so the width of -96 makes the title 96 units narrower than
    // the canvas.
    AddRect(*title, {0, 0.5f}, {1, 0.5f}, {0, 220}, {-96, 200});
    auto* titleText = title->AddComponent<engine::ui::Text>();
    titleText->text = "PINFALL";
    titleText->fontSize = 150;
    titleText->alignment = engine::ui::TextAnchor::MiddleCenter;
    titleText->color = {1, 0.82f, 0.25f, 1};
    titleText->outlineWidth = 8;

    engine::SceneObject* bar = scene.CreateObject("CaptionBack", root);
    AddRect(*bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {560, 130});
    auto* back = bar->AddComponent<engine::ui::Image>();
    back->atlas = "GUI/ui";
    back->sprite = "panel_dark";
    back->type = engine::ui::ImageType::Sliced;
    back->color = {1, 1, 1, 0.85f};
    back->raycastTarget = false;

    // The caption is a child of the panel and is anchored to its corners, so it follows the panel
    // when that is moved or resized.
    engine::SceneObject* caption = scene.CreateObject("LoadText", &bar->transform());
    AddRect(*caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* text = caption->AddComponent<engine::ui::Text>();
    text->text = "LOADING";
    text->fontSize = 64;
    // Left-aligned inside a centred box, so the growing dots do not shift the word.
    text->alignment = engine::ui::TextAnchor::MiddleLeft;
    // Without wrapping, the added dots stay on the word's line.
    text->wrap = false;
    text->raycastTarget = false;
    // Moves the left edge in by 130 of the panel's 560 units; this is where the left-aligned word
    // begins. A longer caption needs a smaller inset to look centred.
    caption->GetComponent<engine::ui::RectTransform>()->SetOffsetMin({130, 0});
    return text;
}

}  // namespace

void BuildLoadingScene(engine::Scene& scene) {
    ContentWarmup::Begin();  // while the caption shows
    engine::Camera* camera = AddMainCamera(scene);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.18f, 0.3f, 1};
    engine::SceneObject* root = scene.CreateObject("Loading");
    root->AddComponent<SdkLaunch>();
    auto* load = root->AddComponent<LoadManager>();
    // Must be a name that RegisterAll registers.
    load->loadScene = kGame;
    load->ABTestKeys = {"ABCDtest", "GunType", "Sign", "Upgrade", "Offline"};
    LoadingCaption::Bind(*load, *AddLoadingCaption(scene));
    // The analytics and social SDKs start here once per process (the component lives with the
    // screens; it is added by its registered name).
    if (auto sdk = engine::ComponentRegistry::Create("SdkHelper"))
        scene.CreateObject("SdkHelper")->AddComponent(std::move(sdk));
}

// The objects that other code finds by name, such as "Canvas", which UIManager looks up for its
// windows, must keep their names here.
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
    // As set here, the fog is complete at 90 units, well before the far plane at 200, so distant
    // objects fade out before they would be cut off.
    settings->fogEndDistance = 90;
    // Relies on the layers that RegisterAll has registered, and applies to this scene, so each new
    // game scene needs the call again.
    GameLayers::ApplyCollisionMatrix(scene);
    scene.CreateObject("BuildingNode");
    AddCanvas(scene);
    // The switch is copied, so changing `tester` later does not reach a scene already built.
    scene.CreateObject("Cfg")->AddComponent<Cfg>()->isCanSelectLV = tester;
    auto* launch = scene.CreateObject("GameLaunch")->AddComponent<GameLaunch>();
    // Zero or a negative number leaves the launcher's own defaults in place; 12, for example,
    // turns on `TestOpen` and sets `levelId` to 12.
    if (startLevel > 0) {
        launch->TestOpen = true;
        launch->levelId = startLevel;
    }
}

// Layers and components are registered before the scene builders are handed over, because the
// builders depend on them. No scene is built by this function itself.
void RegisterAll(engine::Scene& scene) {
    GameLayers::Register();
    RegisterGameComponents();
    LevelEnvironment::Install(scene);
    scene.RegisterScene(kLoading, BuildLoadingScene);
    scene.RegisterScene(kGame, BuildGameScene);
}

}  // namespace Scenes
