#pragma once
// A level of the game. For now: the process-wide lookups over the level and environment
// tables, which are loaded once on first use and kept for the process.
#include <optional>
#include <vector>

#include "game/data/tables/environment_cfg.h"
#include "game/data/tables/level_cfg.h"

class Level {
public:
    static int GetLevelCfgCount();
    // The row at 1-based position id, or nullptr outside the table. The pointer stays valid
    // for the process (until ResetCacheForTests).
    static const Table::LevelCfg* GetLevelCfg(int id);
    // The 1-based row to play for the 0-based level index id. Indexes past the end of the
    // table cycle through its last 30 rows in order, so the game never runs out of levels.
    static int GetLevelId(int id);
    // The row at 1-based position id, or nullptr when id <= 0 or past the last row.
    static const Table::EnvironmentCfg* GetEnvironmentCfg(int id);

    // Drops the cached tables so the next lookup reads the files again.
    static void ResetCacheForTests();

private:
    static const std::vector<Table::LevelCfg>& LevelCfgs();
    static const std::vector<Table::EnvironmentCfg>& EnvironmentCfgs();

    static inline std::optional<std::vector<Table::LevelCfg>> levelCfgs;
    static inline std::optional<std::vector<Table::EnvironmentCfg>> environmentCfgs;
};
