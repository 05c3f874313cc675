// Renders one level from the player's first point into a PNG, for checking the look of the
// content without the rest of the game: level_shot VARIANT ROW OUT.png [map-name]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/register_physics.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/light.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/base/behaviour_extensions.h"
#include "game/data/game_layers.h"
#include "game/data/tables/tables.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "game/level/level_environment.h"

// Sets up the engine, a scene with camera, sun and fog, then builds the level, lets it run, places
// the camera and captures one image. Returns 2 for missing arguments and 1 when the window, the
// table, the row or the picture fails.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: level_shot VARIANT ROW OUT.png [map]\n");
        return 2;
    }
    engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
    GameLayers::Register();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimComponents();
    RegisterGameComponents();

    engine::WindowSettings ws;
    ws.offscreen = true;
    auto window = engine::Window::Open(ws);
    if (!window) return 1;
    // Declared after the window and before the scene, so on return the scene goes first, then the
    // renderer, and the window with its GL context last.
    engine::Renderer renderer(engine::CreateGlRenderDevice(window->gles()));

    engine::Scene scene;
    scene.MakeCurrent();
    LevelEnvironment::Install(scene);
    engine::SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->farClipPlane = 200;
    camera->fieldOfView = 71.7f;
    engine::SceneObject* sun = scene.CreateObject("Directional Light");
    sun->AddComponent<engine::Light>();
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* settings = scene.CreateObject("RenderSettings")->AddComponent<engine::RenderSettings>();
    settings->fog = true;

    auto table = Table::LoadTable<Table::LevelCfg>(Table::LevelCfg::FileNameForVariant(argv[1]));
    const int id = std::atoi(argv[2]);
    // Rows are counted from 1, so ROW 3 reads rows[2]. Text that is not a number becomes 0 in atoi
    // and is refused here too.
    if (!table.ok() || id < 1 || id > static_cast<int>(table.rows.size())) return 1;
    // A copy, so the map override below changes this run's row and leaves the table as loaded.
    Table::LevelCfg row = table.rows[static_cast<size_t>(id - 1)];
    if (argc > 4) {
        row.isauto = 0;
        row.level = argv[4];
    }
    // Seeding from the row number before generation makes draws from the global generator start
    // the same on each run of that row.
    engine::SeedGlobalRandom(static_cast<uint64_t>(id));
    engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
    level->SetActive(true);
    // Sixty steps of 1/60 s give the level one simulated second before the picture.
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60);
    engine::Transform* path = TransformExtensions::GetChildByName(&level->transform(), "Path");
    // Without a path point the camera stays where it was created and the picture is still taken.
    if (path && path->childCount() > 0) {
        const engine::Vec3 p = path->GetChild(0)->position();
        camObj->transform().SetPosition(p + engine::Vec3{0, 1.6f, 0});
        camObj->transform().SetEulerAngles({8, 0, 0});
    }
    // One more frame after the camera has moved, so the scene is updated with it in place before
    // rendering.
    scene.Frame(1.0f / 60);
    window->MakeCurrent();
    renderer.Render(scene, window->drawableWidth(), window->drawableHeight());
    return renderer.CaptureToPng(argv[3]) ? 0 : 1;
}
