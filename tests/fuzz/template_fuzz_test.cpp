// Object templates under mutation: each input is parsed as a template, built into a scene
// beside the game controller and run for a few frames. A broken file is logged and
// skipped; nothing may throw or crash.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_service.h"
#include "game/base/scene_singleton.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "tests/fuzz/asset_sandbox.h"
#include "tests/fuzz/fuzz_harness.h"

namespace {

constexpr const char* kInputPath = "Fuzz/Input";

TEST(TemplateFuzz, MutatedTemplatesBuildOrAreSkipped) {
    fuzz::AssetSandbox sandbox("templates");
    GameLayers::Register();
    RegisterGameComponents();
    engine::InstallSettings(engine::SettingsStore::OpenInMemory());
    SceneSingletonRegistry::ResetAll();
    {
        engine::Scene scene;
        scene.MakeCurrent();
        engine::SceneObject* game = scene.CreateObject("Game");
        game->AddComponent<Game>();

        size_t built = 0;
        fuzz::Target target;
        target.name = "templates";
        for (const char* path :
             {"Characters/Player", "GUI/victory_ui", "Enemys/enemy_1", "Weapons/Weapon_3",
              "Bullet/Bullet_3", "Effects/Shoot", "Path/PathPoint", "Scenes/scene_lava"}) {
            target.corpus.push_back(
                fuzz::AssetSandbox::ReadShipped(engine::Resources::TemplateFile(path)));
        }
        // A self-including file always ends in the corpus' reach: one node names the input.
        target.corpus.push_back(
            R"({"name": "Nest", "nodes": [{"name": "Nest"},)"
            R"( {"name": "Inner", "parent": 0, "template": "Path/PathPoint"}]})");
        // Each of these aborted the game or overflowed its stack once.
        target.knownCrashers = {
            R"({"nodes": [{"name": 5}]})",
            R"({"nodes": [{"name": true}]})",
            R"({"name": 1, "nodes": [{"name": "a"}]})",
            R"({"nodes": [{"name": "a"}, {"name": "b", "parent": "zero"}]})",
            R"({"nodes": [{"name": "a", "template": "Fuzz/Input"}]})",
            R"({"nodes": [{"name": "a"}, {"name": "b", "parent": 0, "template": "Fuzz/Input"}]})",
        };
        // Inputs are parsed in memory; one that names "Fuzz/Input" includes this file, which
        // includes itself.
        sandbox.Write(engine::Resources::TemplateFile(kInputPath),
                      R"({"nodes": [{"name": "Loop"},)"
                      R"( {"name": "again", "parent": 0, "template": "Fuzz/Input"}]})");
        target.run = [&](const std::string& input) {
            engine::SeedGlobalRandom(7);
            engine::LogCapture quiet;
            engine::TemplatePtr t = engine::Resources::ParseTemplate(input, "fuzz input");
            if (!t) return;
            ++built;
            t->Instantiate(scene);
            for (int frame = 0; frame < 3; ++frame)
                scene.Frame(1.0f / 60);
            // Whatever the input built or spawned goes; the controller stays.
            for (engine::SceneObject* root : scene.RootObjects()) {
                if (root != game) scene.DestroyImmediate(root);
            }
        };
        const fuzz::Outcome outcome = fuzz::Run(target);
        // Enough inputs must get past the parser for the building to be fuzzed at all.
        EXPECT_GT(built, outcome.inputs / 20) << "of " << outcome.inputs;
    }
    engine::InstallSettings(nullptr);
}

}  // namespace
