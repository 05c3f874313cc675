#include "app/game_runner.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/settings_service.h"
#include "game/data/data_manager.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/user_model.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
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
    Cfg::ABTestDefault_value = "311111";
    Level::ResetCacheForTests();
    UserModel::Instance()->Dispose();
}

int RunGame(const Options& options, std::ostream& summary) {
    ResetProcessState();
    engine::SetAssetRoot(FindAssetRoot());

    // Content first: a broken table stops the game before the save is touched.
    if (auto error = Table::ValidateAllTables()) {
        engine::Log("bad content: " + *error);
        return kExitBadContent;
    }

    const auto dataDir = engine::ResolveDataDir(options.dataDir, "pinfall");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) engine::Log("cannot create the data folder " + dataDir.string() + ": " + ec.message());

    auto& sdk = engine::PublisherSdk::Instance();
    if (auto error = sdk.LoadRemoteValues(dataDir / "remote_config.json"); !error.empty()) {
        engine::Log("remote values ignored: " + error);
    }
    for (const auto& [key, value] : options.ab)
        sdk.SetRemoteValue(key, value);
    engine::Analytics::Instance().SetEventLog(dataDir / "analytics.jsonl");
    engine::InstallSettings(engine::SettingsStore::Open(dataDir / "settings.db"));
    engine::SeedGlobalRandom(options.seed);
    Scenes::startLevel = options.level;

    if (!options.headless) {
        engine::Log("pinfall: no window back-end in this build yet; running headless");
    }
    const int64_t frames = options.frames.value_or(600);
    int64_t played = 0;
    nlohmann::json line;
    {
        engine::Scene scene;
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kLoading);
        // Headless frames are a fixed 1/60 s so a run replays exactly.
        for (; played < frames; ++played) {
            sdk.Update();
            scene.Frame(1.0f / 60.0f);
        }
        Game* game = Game::Existing();
        DataManager* data = DataManager::Existing();
        line = {{"scene", scene.activeSceneName()},
                {"state", game ? ToString(game->GetState()) : "None"},
                {"level", options.level > 0 ? options.level : UserModel::Instance()->LevelId() + 1},
                {"gold", data ? data->Gold() : engine::Settings().GetInt("GOLD", 0)},
                {"frames", played}};
        scene.Quit();
    }
    summary << line.dump() << std::endl;
    engine::InstallSettings(nullptr);
    return kExitOk;
}
