/*
 * Runs the game flow from loading a level to winning, failing and entering again, on a small asset
 * folder built for each test. The fixture writes the templates, loads the game scene and records
 * the name of each window the game asks for on the event bus. The tests then set states on the
 * game or the player, step frames of 1/60 s and check what followed, so the delays are checked by
 * counting frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/platform/analytics.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/settings_service.h"
#include "game/base/cfg.h"
#include "game/base/event_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/level/level.h"
#include "game/player/player.h"
#include "tests/game/uniform_level_table.h"

namespace fs = std::filesystem;

namespace {

// A tiny content set: the first level's three pieces and a player template.
class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons, the load manager, settings and user data live longer than a scene. They are
        // put back to a known start first, so that a level reached in one test cannot leak into
        // the next.
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-game-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        root = mkdtemp(tmpl.data());
        fs::copy(fs::path(engine::BuildSourceDir()) / "assets" / "tables", root / "tables");
        // Runs after the copy, because it writes its level table into the copied folder.
        WriteUniformLevelTable(root / "tables");
        engine::SetAssetRoot(root);
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        // Each piece carries a route of two points 8 units apart, which the placement test counts.
        for (const char* name : {"start_1", "mid_1", "end_1"}) {
            Write(std::string("Assets/AssetsPackage/Groups/") + name,
                  R"({"nodes": [{"name": "piece"},
                {"name": "Path", "parent": 0},
                {"name": "p0", "parent": 1, "components": [{"type": "PathPoint"}]},
                {"name": "p1", "parent": 1, "position": [0, 0, 8], "components": [{"type": "PathPoint"}]}]})");
        }
        Write("Characters/Player",
              R"({"nodes": [{"name": "Player", "components": [{"type": "Player"}]}]})");
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        // The scenes have to be registered before one can be loaded by name.
        scene.LoadScene(Scenes::kGame);
        bus = EventManager::Instance();
        // Collects window names in the order they are requested. The first argument must hold a
        // std::string, or the cast throws.
        bus->On(CTEventType::SHOW_WINDOW, CallBack([this](const EventArgs& a) {
                    windows.push_back(std::any_cast<std::string>(a.at(0)));
                }));
    }
    // Drops cached templates and level data before deleting the folder they came from, and takes
    // the in-memory settings out again.
    void TearDown() override {
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        engine::InstallSettings(nullptr);
        fs::remove_all(root);
    }
    // Takes a path without extension, relative to the asset root, and creates missing folders,
    // since opening a stream does not.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + engine::Resources::kTemplateExtension)) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60);
    }
    fs::path root;
    engine::Scene scene;
    EventManager* bus = nullptr;
    std::vector<std::string> windows;
};

TEST_F(GameControllerTest, RunBecomesReadyThenPlacesThePlayerOnTheFirstPoint) {
    Frames(1);
    Game* game = Game::Instance();
    EXPECT_EQ(game->GetState(), GameState::Ready);
    // The level is built over several frames; once it is complete the player is placed and the
    // state goes back to None. The other tests use the same 11 frames to get past loading.
    Frames(10);
    EXPECT_EQ(game->GetState(), GameState::None);
    ASSERT_TRUE(game->player);
    ASSERT_TRUE(game->levelCur);
    EXPECT_EQ(game->level.Get(), &game->levelCur->sceneObject());
    engine::Transform* path = game->level->transform().GetChild(0)->Find("Path");
    ASSERT_NE(path, nullptr);
    // Three pieces with two points each, all gathered under the first piece's Path.
    EXPECT_EQ(path->childCount(), 6u);
    // The idle hover moves the player a little up and down; it stands on the point.
    const engine::Vec3 at = game->player->transform().position();
    const engine::Vec3 point = path->GetChild(0)->position();
    EXPECT_NEAR(at.x, point.x, 1e-4);
    EXPECT_NEAR(at.z, point.z, 1e-4);
    EXPECT_NEAR(at.y, point.y, 0.1);
}

TEST_F(GameControllerTest, WinOpensTheVictoryWindowAfterOneSecondAndReportsTheLevel) {
    Frames(11);
    Game* game = Game::Instance();
    game->SetState(GameState::Gaming);
    game->player->SetState(ActorState::Win);
    Frames(2);
    EXPECT_EQ(game->GetState(), GameState::End);
    // 52 frames after the win is about 0.87 s, too early for the window; the 15 below bring it to
    // about 1.12 s, just past the second.
    Frames(50);
    EXPECT_TRUE(windows.empty());
    Frames(15);
    EXPECT_EQ(windows, (std::vector<std::string>{"victory_ui"}));
    bool reported = false;
    // Searches the whole log, since other events may have been recorded around this one.
    for (const auto& e : engine::Analytics::Instance().recent()) {
        if (e["event"] == "level_completed" && e["level"] == 1) reported = true;
    }
    EXPECT_TRUE(reported);
}

TEST_F(GameControllerTest, EnterLevelWhileTheFailActionIsPendingShowsNoWindow) {
    Frames(11);
    Game* game = Game::Instance();
    game->SetState(GameState::Gaming);
    game->player->SetState(ActorState::Dead);
    // Half a second in, the fail action is still waiting. The 120 frames after re-entry are long
    // enough for it to have fired had it survived.
    Frames(30);
    game->EnterLevel();
    Frames(120);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(game->GetState(), GameState::None) << "the new run is ready again";
}

TEST_F(GameControllerTest, TesterLevelWrapsOverTheTable) {
    Game* game = Game::Instance();
    GameLaunch* launch = GameLaunch::Instance();
    launch->TestOpen = true;
    launch->levelId = Level::GetLevelCfgCount() + 2;
    // The tester's level takes precedence over the 0 passed here. The name can be checked without
    // running a frame.
    game->LoadingLevelPre(0);
    EXPECT_EQ(game->levelPreObj->name(), "LoadingLevel2") << "30 rows: level 32 wraps to row 2";
}

}  // namespace
