/*
 * Builds a private asset root in a temporary folder, loads the game scene from it and steps that
 * scene by hand, so window tests can derive from ScreenTest and start with a run that is ready.
 * SetUp first clears the process-wide state, then writes the assets, then points the engine at
 * them, and loads the scene last. The helpers find objects by name under a window and advance time
 * in steps of a sixtieth of a second. TearDown empties the caches before it deletes the folder
 * they were filled from.
 */
#pragma once
// The game scene on a tiny level set (thirty rows of one three-piece level, every fifth a boss
// row that is never built here), with the real HUD, windows, atlases and tables, and a
// rewarded-video back-end the test drives by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/platform/analytics.h"
#include "engine/platform/review_service.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/level/level.h"
#include "game/ui/pop_manager.h"
#include "tests/game/fake_ads.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The singletons and services outlive a fixture, so the reset comes before the scene is
        // built; otherwise a test would start with the gold, level or windows of the one before.
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::ReviewService::Instance().Reset();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        PopManager::Instance()->Dispose();
        ads = FakeAds::Install();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-screen-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        const fs::path assets = fs::path(engine::BuildSourceDir()) / "assets";
        // The tables are copied, not linked, because WriteLevelTable then overwrites one of them;
        // through a link it would write into the source tree.
        fs::copy(assets / "tables", root / "tables");
        LinkShipped({"Audios", "GUI", "UI", "Materials"});
        WriteLevelTable();
        // These names have to match the ones in the "level" column that WriteLevelTable writes. A
        // piece here is a root, a Path node under it and one PathPoint under that.
        for (const char* name : {"start_1", "mid_1", "end_1"}) {
            Write(std::string("Assets/AssetsPackage/Groups/") + name,
                  R"({"nodes": [{"name": "piece"}, {"name": "Path", "parent": 0},
                {"name": "p0", "parent": 1, "components": [{"type": "PathPoint"}]}]})");
        }
        Write("Characters/Player",
              R"({"nodes": [{"name": "Player", "components": [{"type": "Player"}]}]})");
        // The new root is set before the caches are dropped, so whatever loads next comes from
        // this test's folder.
        engine::SetAssetRoot(root);
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kGame);
        Frames(12);  // the first run is ready
    }
    // Shipped asset folders the window under test needs, linked into the test's asset root.
    void LinkShipped(std::initializer_list<const char*> dirs) {
        const std::filesystem::path assets =
            std::filesystem::path(engine::BuildSourceDir()) / "assets";
        for (const char* dir : dirs)
            std::filesystem::create_directory_symlink(assets / dir, root / dir);
    }
    void TearDown() override {
        engine::RewardedAds::Instance().Reset();
        engine::Resources::ReleaseAll();
        engine::ui::SpriteAtlas::ReleaseAll();
        Level::ResetCacheForTests();
        engine::InstallSettings(nullptr);
        // remove_all deletes the symbolic links themselves and does not follow them, so the
        // shipped folders stay.
        std::filesystem::remove_all(root);
    }
    void WriteLevelTable() {
        nlohmann::json rows = nlohmann::json::array();
        // Ids 5, 10, 15, 20, 25 and 30 get a boss type; the other rows leave it empty.
        for (int id = 1; id <= 30; ++id) {
            rows.push_back({{"id", id},
                            {"isauto", 1},
                            {"environment", 0},
                            {"floor", ""},
                            {"level", "start_1,mid_1,end_1"},
                            {"decoration", ""},
                            {"_scenepos", nullptr},
                            {"bosstype", id % 5 == 0 ? "1" : ""},
                            {"_offset", nullptr}});
        }
        std::ofstream(root / "tables" / "LevelCfg_341.json")
            << nlohmann::json{{"LevelCfgs", rows}}.dump();
    }
    // The path is relative to the root and has no extension; the template extension is added here.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / (path + engine::Resources::kTemplateExtension)) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60);
    }
    // Adding a half rounds to the nearest frame, so float error cannot lose one: 0.1 s gives 6
    // frames and 0.3 s gives 18.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Gives null for a null parent as well as for a name that is not found, so lookups can be
    // chained and checked once at the end.
    static engine::SceneObject* Child(const engine::SceneObject* under, const char* name) {
        engine::Transform* t =
            under ? TransformExtensions::GetChildByName(&under->transform(), name) : nullptr;
        return t ? &t->sceneObject() : nullptr;
    }
    static std::string TextOf(const engine::SceneObject* under, const char* name) {
        engine::SceneObject* o = Child(under, name);
        auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    static engine::ui::Button* ButtonOf(const engine::SceneObject* o) {
        return o ? o->GetComponent<engine::ui::Button>() : nullptr;
    }
    // Looks at the object's own switch; an inactive parent does not make this false.
    static bool Shown(const engine::SceneObject* o) { return o && o->activeSelf(); }
    // The first touch on the game view, as a finger outside the interface gives it.
    void StartRun() {
        Game* game = Game::Instance();
        game->SetState(GameState::Gaming);
        EventManager::Instance()->Emit(CTEventType::START_GAME);
    }

    std::filesystem::path root;
    // Fixture members are destroyed after TearDown, so the scene's objects are still alive when
    // the asset folder and the settings store go away.
    engine::Scene scene;
    FakeAds* ads = nullptr;
};
