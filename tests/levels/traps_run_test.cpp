// The bot plays levels 1 to 20 of the default level table on from a fresh save with seed 1:
// it wins each, and over the run it sets off every kind of trap and oil drums, as its JSON
// lines (traps, drums) and the traps themselves say.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/core/scene.h"
#include "game/traps/organ.h"
#include "tests/temp_dir.h"

namespace {

TEST(TrapsRun, TheBotWinsTheFirstTwentyLevelsSettingOffEveryTrapAndDrums) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 20;
    o.seed = 1;
    o.dataDir = dir.path;
    o.frames = 14000;
    o.ab["ABCDtest"] = 311111;
    std::set<std::string> used;
    AutoplayHooks hooks;
    hooks.afterFrame = [&used](engine::Scene& scene, int64_t) {
        for (Organ* trap : scene.FindObjectsOfType<Organ>())
            if (trap->IsTrigger()) used.insert(trap->TypeName());
    };
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
    ASSERT_EQ(results.size(), 20u);
    int traps = 0, drums = 0;
    for (const AutoplayResult& r : results) {
        EXPECT_EQ(r.result, "win") << "level " << r.level;
        traps += r.traps;
        drums += r.drums;
    }
    EXPECT_GT(drums, 0);
    const std::set<std::string> kinds = {"OrganArrow", "OrganBall",  "OrganGround",
                                         "OrganSky",   "OrganGrind", "OrganRollPrick"};
    for (const std::string& kind : kinds)
        EXPECT_TRUE(used.count(kind)) << kind << " never went off";
    EXPECT_GE(traps, static_cast<int>(kinds.size())) << "the JSON lines count them";
}

}  // namespace
