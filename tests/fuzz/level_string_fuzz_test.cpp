// Piece descriptions of generated levels under mutation: each input is the `level` text of a
// row, built with small stand-in pieces and enemies until the level completes. Nothing may
// throw, crash or grow without bound.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "nlohmann/json.hpp"
#include "tests/fuzz/asset_sandbox.h"
#include "tests/fuzz/fuzz_harness.h"

namespace {

// A piece with a two-point route and one placeholder enemy under its holder.
std::string Piece(const std::string& name) {
    return R"({"nodes": [{"name": ")" + name + R"("},
        {"name": "Path", "parent": 0},
        {"name": "p0", "parent": 1, "components": [{"type": "PathPoint"}]},
        {"name": "p1", "parent": 1, "position": [0, 0, 10], "components": [{"type": "PathPoint"}]},
        {"name": "holder", "parent": 0, "position": [1, 0, 5]},
        {"name": "placeholder", "parent": 4, "components": [{"type": "Enemy"}]}]})";
}

// Every name the shipped level strings use, split at '|' and ','.
std::set<std::string> NamesIn(const std::vector<std::string>& levels) {
    std::set<std::string> names;
    for (const std::string& level : levels) {
        std::stringstream sections(level);
        std::string section, name;
        while (std::getline(sections, section, '|')) {
            std::stringstream items(section);
            while (std::getline(items, name, ','))
                names.insert(name);
        }
    }
    return names;
}

TEST(LevelStringFuzz, MutatedPieceDescriptionsBuildOrAreRejected) {
    fuzz::AssetSandbox sandbox("levels", {"tables"}, false);
    RegisterGameComponents();
    Level::ResetCacheForTests();

    size_t completed = 0;
    fuzz::Target target;
    target.name = "level strings";
    for (const char* variant : {"341", "342", "343"}) {
        const auto doc = nlohmann::json::parse(
            fuzz::AssetSandbox::ReadShipped(std::string("tables/LevelCfg_") + variant + ".json"));
        for (const auto& row : doc["LevelCfgs"]) {
            if (row["isauto"] == 1) target.corpus.push_back(row["level"].get<std::string>());
        }
    }
    for (const std::string& name : NamesIn(target.corpus)) {
        if (name.empty() || name.find_first_not_of("0123456789") == std::string::npos) continue;
        sandbox.Write("Assets/AssetsPackage/Groups/" + name + ".tpl.json", Piece(name));
        sandbox.Write("Enemys/" + name + ".tpl.json",
                      R"({"nodes": [{"name": "e", "components": [{"type": "Enemy"}]}]})");
    }
    // Each of these once grew without bound or overflowed.
    target.knownCrashers = {
        "start_1,mid_1,end_1|2000000000",
        "start_1,mid_1,end_1|0,2000000000",
        "start_1,mid_1,end_1|1|enemy_1|0,2147483647|0,0",
        "start_1,mid_1,end_1|1|enemy_1|0,0|-2147483648,2147483647",
    };

    engine::Scene scene;
    scene.MakeCurrent();
    target.run = [&](const std::string& input) {
        Table::LevelCfg row;
        row.id = 1;
        row.isauto = 1;
        row.level = input;
        engine::SeedGlobalRandom(5);
        engine::LogCapture quiet;
        engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
        if (!level) return;
        level->SetActive(true);
        // One piece arrives per frame; a level of the longest allowed chain is done in time.
        for (int frame = 0; frame < 200 && !level->GetComponent<Level>(); ++frame)
            scene.Frame(1.0f / 60);
        if (level->GetComponent<Level>()) ++completed;
        for (engine::SceneObject* root : scene.RootObjects())
            scene.DestroyImmediate(root);
    };
    const fuzz::Outcome outcome = fuzz::Run(target);
    // Most descriptions stay buildable; if none did, the builder was never really fuzzed.
    EXPECT_GT(completed, outcome.inputs / 10) << "of " << outcome.inputs;
}

}  // namespace
