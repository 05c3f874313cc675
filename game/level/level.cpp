/*
 * Keeps the level and environment tables in process-wide caches filled on first use, and looks
 * rows up by position. The component applies its environment settings twice, in Awake and again in
 * Start. Start also takes the light switch from the table, so `levelCfg` must be assigned before
 * Start runs.
 */
#include "game/level/level.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/level/level_environment.h"

namespace {
// Rows that indexes past the end of the level table cycle through.
constexpr int kLoopRows = 30;
}  // namespace

const std::vector<Table::LevelCfg>& Level::LevelCfgs() {
    // The optional tells "not loaded yet" from "loaded but empty", so an empty table is not read
    // again on each lookup.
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

// Goes by position in the table, not by the id stored in the row.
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
    // With 40 rows the loop covers rows 11 to 40: index 40 gives 0 + 40 - 30 + 1 = 11, index 69
    // gives 40 and index 70 gives 11 again. With 5 rows the loop is 5, and index 5 gives row 1.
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

void Level::Reflect(engine::FieldVisitor& v) {
    v.Field("isEnableFog", isEnableFog);
    v.Field("fogStartDistance", fogStartDistance);
    v.Field("fogEndDistance", fogEndDistance);
    v.Field("fogColor", fogColor);
    v.Field("isOpenLight", isOpenLight);
    v.Field("cameraClearFlags", cameraClearFlags);
    v.Field("cameraBackground", cameraBackground);
}

void Level::Awake() {
    LevelEnvironment::Apply(*this, true);
}

void Level::Start() {
    // Without a row, or with an environment id outside the table, the component's own
    // `isOpenLight` stays in force.
    if (levelCfg) {
        if (const Table::EnvironmentCfg* env = GetEnvironmentCfg(levelCfg->environment)) {
            isOpenLight = env->isOpenLight == 1;
        }
    }
    LevelEnvironment::Apply(*this, false);
}

engine::Color Level::HexToColor(const std::string& hex) {
    // A channel the text is too short for is 0, and a character that is no hex digit counts as 0.
    // "FF8000" gives 1, 128 / 255 (about 0.5) and 0.
    auto channel = [&](size_t at) -> float {
        if (hex.size() < at + 2) return 0;
        unsigned value = 0;
        for (size_t i = at; i < at + 2; ++i) {
            const char c = hex[i];
            unsigned d = 0;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            value = value * 16 + d;
        }
        return static_cast<float>(value) / 255.0f;
    };
    return {channel(0), channel(2), channel(4), hex.size() > 6 ? channel(6) : 1.0f};
}
