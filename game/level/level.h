#pragma once
// A level of the game: the component on a finished level (it applies the environment), the
// builder that makes a level from its table row, and the process-wide table lookups.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/data/tables/environment_cfg.h"
#include "game/data/tables/level_cfg.h"

class Level : public engine::Component {
    ENGINE_COMPONENT(Level)
public:
    // How the main camera clears: kept as it is, a solid colour, or the sky.
    enum class CameraClear : int { Nothing = 0, SolidColor = 1, Skybox = 2 };

    bool isEnableFog = true;
    float fogStartDistance = std::numeric_limits<float>::quiet_NaN();
    float fogEndDistance = std::numeric_limits<float>::quiet_NaN();
    engine::Color fogColor = engine::Color::Clear();
    bool isOpenLight = true;
    CameraClear cameraClearFlags = CameraClear::Nothing;
    engine::Color cameraBackground = engine::Color::White();
    std::optional<Table::LevelCfg> levelCfg;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Builds the level for a 1-based table row: an inactive root object named "LoadingLevel"
    // + id, under which the pieces (or the authored map) arrive, the last one bringing the
    // Level component. `action` runs when an authored map is in place.
    static engine::SceneObject* GenLevel(int id, engine::Transform* parent,
                                         std::function<void()> action);
    // The same for a row given directly.
    static engine::SceneObject* GenLevelFromRow(const Table::LevelCfg& row,
                                                std::function<void()> action);
    static void GenLevelGroup(engine::Transform* parent, std::function<void()> finish,
                              bool isHaveFence, const Table::LevelCfg& levelCfg);
    static void LoadLevelGroup(const std::string& grounp, engine::Transform* parent,
                               std::function<void()> finish, bool isHaveFence,
                               const Table::LevelCfg& levelCfg);
    // Two hex digits per channel (RGB, then optional alpha), each divided by 255.
    static engine::Color HexToColor(const std::string& hex);

    // Generator state of the level being built (one at a time).
    static inline std::vector<std::string> levelInfo;
    static inline std::vector<std::string> grounps;
    static inline int genCount = 0;
    static inline engine::Vec3 placePos;
    static inline engine::Handle<engine::SceneObject> firstPathTf;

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
