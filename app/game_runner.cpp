#include "app/game_runner.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "app/frame_loop.h"
#include "app/platform_setup.h"
#include "app/stats_line.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/review_service.h"
#include "engine/platform/rewarded_ads.h"
#include "engine/platform/settings_service.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/frame_rate_counter.h"
#include "game/base/cfg.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/required_templates.h"
#include "game/game_flow/scenes.h"
#include "game/level/level.h"

namespace {

std::filesystem::path FindAssetRoot() {
    if (const char* env = std::getenv("PINFALL_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto beside = std::filesystem::canonical("/proc/self/exe", ec).parent_path();
    for (auto dir = beside; !ec && !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "tables")) return dir / "assets";
    }
    return std::filesystem::path(PF_SOURCE_DIR) / "assets";
}

}  // namespace

void ResetProcessState() {
    SceneSingletonRegistry::ResetAll();
    LoadManager::ResetForTests();
    engine::PublisherSdk::Instance().Reset();
    engine::Analytics::Instance().Reset();
    engine::RewardedAds::Instance().Reset();
    engine::ReviewService::Instance().Reset();
    Cfg::ABTestDefault_value = "311111";
    Level::ResetCacheForTests();
    UserModel::Instance()->Dispose();
}

void ApplyRemoteValues(const Options& options, const std::filesystem::path& dataDir) {
    auto& sdk = engine::PublisherSdk::Instance();
    if (auto error = sdk.LoadRemoteValues(dataDir / "remote_config.json"); !error.empty()) {
        engine::Log("remote values ignored: " + error);
    }
    for (const auto& [key, value] : options.ab)
        sdk.SetRemoteValue(key, value);
}

bool ContentIsSound() {
    if (auto error = Table::ValidateAllTables()) {
        engine::Log("bad content: " + *error);
        return false;
    }
    // Templates name the game's layers, so those come first; the check leaves no cached
    // templates behind.
    GameLayers::Register();
    const std::vector<std::string> broken = CheckRequiredTemplates();
    engine::Resources::ReleaseAll();
    for (const std::string& error : broken)
        engine::Log("bad content: " + error);
    return broken.empty();
}

int RunGame(const Options& options, std::ostream& summary) {
    ResetProcessState();
    engine::SetAssetRoot(FindAssetRoot());

    // Content first: a broken table or required template stops the game before the save is
    // touched.
    if (!ContentIsSound()) return kExitBadContent;

    const auto dataDir = engine::ResolveDataDir(options.dataDir, "pinfall");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) engine::Log("cannot create the data folder " + dataDir.string() + ": " + ec.message());

    ApplyRemoteValues(options, dataDir);
    InstallAds(options);
    engine::Analytics::Instance().SetEventLog(dataDir / "analytics.jsonl");
    engine::InstallSettings(engine::SettingsStore::Open(dataDir / "settings.db"));
    engine::SeedGlobalRandom(options.seed);
    Scenes::startLevel = options.level;

    // A window when playing for real, or an offscreen one when a headless run wants a picture.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    if (!options.headless || options.screenshot) {
        engine::WindowSettings ws;
        ws.title = "Pinfall";
        ws.offscreen = options.headless;
        // Measured frames are work only: the loop's own sleep holds 60 fps, not the display.
        ws.vsync = !options.stats;
        window = engine::Window::Open(ws);
        if (window) {
            renderer =
                std::make_unique<engine::Renderer>(engine::CreateGlRenderDevice(window->gles()));
        } else {
            engine::Log("pinfall: no window could be opened; running headless");
        }
    }
    const bool realTime = window && !options.headless;
    if (realTime) engine::Audio::OpenDevice();

    FrameLoopSettings loop;
    loop.fixedStep = !realTime;
    loop.paced = realTime;
    loop.frames = options.frames;
    if (!loop.frames && !realTime) loop.frames = 600;
    loop.screenshot = options.screenshot;
    loop.screenshotFrame = options.atFrame;
    loop.stats = options.stats;
    if (options.screenshot && options.frames && *options.frames < options.atFrame) {
        loop.frames = options.atFrame;
    }
    int64_t played = 0;
    nlohmann::json line;
    {
        engine::Scene scene;
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kLoading);
        if (options.fps) engine::ui::FrameRateCounter::Create(scene);
        FrameLoop frameLoop(scene, window.get(), renderer.get(), loop);
        played = frameLoop.Run();
        Game* game = Game::Existing();
        DataManager* data = DataManager::Existing();
        line = {{"scene", scene.activeSceneName()},
                {"state", game ? ToString(game->GetState()) : "None"},
                {"level", options.level > 0 ? options.level : UserModel::Instance()->LevelId() + 1},
                {"gold", data ? data->Gold() : engine::Settings().GetInt("GOLD", 0)},
                {"frames", played}};
        if (options.screenshot) line["screenshot"] = frameLoop.screenshotWritten();
        if (options.stats) AddFrameStats(line, frameLoop.stats().Summarize());
        scene.Quit();
    }
    engine::Audio::CloseDevice();
    renderer.reset();  // before its window
    window.reset();
    // Whether the frames ran out or the window was closed, what the line reports is saved.
    engine::Settings().Flush();
    summary << line.dump() << std::endl;
    engine::InstallSettings(nullptr);
    return kExitOk;
}
