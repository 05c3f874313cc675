// The bot plays the first level headless through the touch layer and wins it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/autoplay.h"
#include "app/game_runner.h"

namespace fs = std::filesystem;

namespace {

TEST(Autoplay, ClearsLevelOneWithSeedOne) {
    std::string tmpl = (fs::temp_directory_path() / "pinfall-bot-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    Options o;
    o.headless = true;
    o.level = 1;
    o.seed = 1;
    o.dataDir = dir;
    o.frames = 12000;
    AutoplayResult r;
    ASSERT_EQ(RunAutoplay(o, r), kExitOk);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.result, "win") << "frames " << r.frames << " shots " << r.shots << " hits "
                               << r.hits << " kills " << r.kills;
    EXPECT_GT(r.kills, 0);
    EXPECT_GE(r.shots, r.hits > 0 ? 1 : 0);
    EXPECT_GT(r.gold, 0) << "kills pay";
    EXPECT_LT(r.frames, 12000);
    fs::remove_all(dir);
}

}  // namespace
