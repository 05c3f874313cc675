// A level is built the same however it is reached: by the tester switch, from a save standing at
// it, or by winning the level before it and collecting the prize (after other draws).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "game/game_flow/game.h"
#include "game/level/level.h"
#include "game/player/player.h"
#include "tests/temp_dir.h"

namespace {

constexpr int kLevel = 3;
constexpr int64_t kMostFrames = 9000;

// Every object of the built level, by its path of names, with where it stands (to the bit).
std::vector<std::string> Layout(engine::Transform& t, const std::string& path) {
    const std::string here = path + "/" + t.sceneObject().name();
    const engine::Vec3 p = t.position();
    char at[96];
    std::snprintf(at, sizeof at, " %.9g %.9g %.9g", p.x, p.y, p.z);
    std::vector<std::string> out = {here + at};
    for (engine::Transform* child : t.children()) {
        const auto more = Layout(*child, here);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// Once the level numbered `number` is built and the player stands in it: its layout, sorted.
std::vector<std::string> BuiltLevel(engine::Scene& scene, int number) {
    Game* game = Game::Existing();
    engine::SceneObject* node = scene.Find("BuildingNode");
    if (!game || !node || game->levelNumber() != number || game->GetState() != GameState::None ||
        !game->player.Get() || !node->GetComponentInChildren<Level>())
        return {};
    std::vector<std::string> layout = Layout(node->transform(), "");
    std::sort(layout.begin(), layout.end());
    return layout;
}

// Plays from a save standing at `savedIndex` (0-based), the bot at the controls when `bot`,
// until level kLevel is built.
std::vector<std::string> Reach(int savedIndex, int testerLevel, bool bot) {
    TempDir dir;
    {
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        EXPECT_TRUE(store && store->SetInt("levelId0", savedIndex));
    }
    Options o;
    o.headless = true;
    o.seed = 9;
    o.level = testerLevel;
    o.dataDir = dir.path;
    o.frames = kMostFrames;
    GameSession session;
    EXPECT_EQ(session.Start(o), kExitOk);
    AutoplayBot player(o.seed);
    player.collectPrize = true;
    std::vector<std::string> layout;
    while (layout.empty()) {
        if (bot) player.Step(*session.scene());
        if (!session.Frame()) break;
        layout = BuiltLevel(*session.scene(), kLevel);
    }
    return layout;
}

TEST(LevelPaths, ALevelIsTheSameHoweverItIsReached) {
    const std::vector<std::string> bySwitch = Reach(0, kLevel, false);
    ASSERT_GT(bySwitch.size(), 50u) << "level " << kLevel << " was built";
    const std::vector<std::string> bySave = Reach(kLevel - 1, 0, false);
    const std::vector<std::string> afterAWin = Reach(kLevel - 2, 0, true);
    for (const auto* other : {&bySave, &afterAWin}) {
        ASSERT_EQ(other->size(), bySwitch.size()) << (other == &bySave ? "by save" : "after a win");
        for (size_t i = 0; i < bySwitch.size(); ++i)
            ASSERT_EQ((*other)[i], bySwitch[i]) << (other == &bySave ? "by save" : "after a win");
    }
}

}  // namespace
