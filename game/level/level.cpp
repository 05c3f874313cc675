#include "game/level/level.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace {
// Rows that indexes past the end of the level table cycle through.
constexpr int kLoopRows = 30;
}  // namespace

const std::vector<Table::LevelCfg>& Level::LevelCfgs() {
    if (!levelCfgs) levelCfgs = Table::LevelCfg::LoadBytes();
    return *levelCfgs;
}

const std::vector<Table::EnvironmentCfg>& Level::EnvironmentCfgs() {
    if (!environmentCfgs) environmentCfgs = Table::EnvironmentCfg::LoadBytes();
    return *environmentCfgs;
}

int Level::GetLevelCfgCount() {
    return static_cast<int>(LevelCfgs().size());
}

const Table::LevelCfg* Level::GetLevelCfg(int id) {
    const auto& rows = LevelCfgs();
    if (id < 1 || id > static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(id - 1)];
}

int Level::GetLevelId(int id) {
    const int n = GetLevelCfgCount();
    if (n <= 0) return 0;  // no table: no row to play
    if (id < 0) {
        engine::Log("Level: level index " + std::to_string(id) + " is negative; playing row 1");
        id = 0;
    }
    if (id < n) return id + 1;
    // A validated table has at least 30 rows; a shorter one (load failure fallback) cycles
    // through all of its rows rather than pointing before the first.
    const int loop = std::min(n, kLoopRows);
    return (id - n) % loop + n - loop + 1;
}

const Table::EnvironmentCfg* Level::GetEnvironmentCfg(int id) {
    const auto& rows = EnvironmentCfgs();
    if (id <= 0 || id > static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(id - 1)];
}

void Level::ResetCacheForTests() {
    levelCfgs.reset();
    environmentCfgs.reset();
}
