// The shipped level content: every row of every level table builds into a complete level with
// one linked route, every authored map is playable, and every template loads cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/register_physics.h"
#include "engine/puppet/register_puppet.h"
#include "engine/render/camera.h"
#include "engine/render/material_library.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "game/base/behaviour_extensions.h"
#include "game/data/game_layers.h"
#include "game/data/tables/tables.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "game/level/level_environment.h"
#include "game/level/path_point.h"

namespace fs = std::filesystem;

namespace {

// Runs on the shipped assets in the source tree, not on made-up data. The resource, material and
// Level caches and the asset root outlive a single test, so both SetUp and TearDown reset them.
// Scenes are locals of the tests and are already destroyed when TearDown runs.
class LevelContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        engine::RegisterRenderComponents();
        engine::RegisterPhysicsComponents();
        engine::RegisterAnimComponents();
        engine::RegisterAudioComponents();
        engine::RegisterCameraComponents();
        engine::RegisterPuppetComponents();
        RegisterGameComponents();
        // Must be read before SetAssetRoot replaces it, because TearDown puts this value back.
        previousRoot_ = engine::AssetRoot();
        engine::SetAssetRoot(fs::path(engine::BuildSourceDir()) / "assets");
        // The caches are emptied after the root has changed, so nothing loaded under the former
        // root is reused for a path of the same name.
        engine::Resources::ReleaseAll();
        engine::MaterialLibrary::Clear();
        Level::ResetCacheForTests();
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::MaterialLibrary::Clear();
        Level::ResetCacheForTests();
        engine::SetAssetRoot(previousRoot_);
    }

    // A scene like the game's: a main camera and the render settings the level dresses.
    static void Stage(engine::Scene& scene) {
        // The scene becomes current and gets the environment hook before any level is built in it,
        // so a level created later is dressed on its way to its first frame.
        scene.MakeCurrent();
        LevelEnvironment::Install(scene);
        engine::SceneObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        scene.CreateObject("RenderSettings")->AddComponent<engine::RenderSettings>();
    }

    // Follows nextPathPoint from the first point under the level's first "Path" node and
    // expects to end on its last point, visiting every point once.
    static void ExpectLinkedRoute(engine::SceneObject& level, const std::string& what) {
        // Depth first, the first piece's "Path" comes first: it holds the whole route.
        engine::Transform* path = TransformExtensions::GetChildByName(&level.transform(), "Path");
        // A failed ASSERT returns from this helper only. The calling test goes on to its next
        // check, so one broken route does not hide problems with the enemies.
        ASSERT_NE(path, nullptr) << what;
        ASSERT_GE(path->childCount(), 2u) << what;
        // Child order under "Path" is taken as route order: child 0 must be the start and the last
        // child the end.
        PathPoint* point = path->GetChild(0)->sceneObject().GetComponent<PathPoint>();
        PathPoint* last =
            path->GetChild(path->childCount() - 1)->sceneObject().GetComponent<PathPoint>();
        ASSERT_NE(point, nullptr) << what;
        size_t steps = 0;
        // The step limit ends the walk if the links form a loop. With 5 points a good route stops
        // after 4 steps; a loop is cut off at 6 steps and then fails the count below.
        while (point->nextPathPoint && steps <= path->childCount()) {
            point = point->nextPathPoint.Get();
            ++steps;
        }
        // Both checks are needed. A route that skips a point can still end on the last one, but
        // then it takes too few steps; a route of the right length could end on the wrong point.
        EXPECT_EQ(point, last) << what;
        EXPECT_EQ(steps + 1, path->childCount()) << what;
    }

    // Every enemy guards a point of the route; the first point's enemies stand in front.
    static void ExpectGuardedEnemies(engine::SceneObject& level, const std::string& what) {
        const auto enemies = level.GetComponentsInChildren<Enemy>(true);
        EXPECT_FALSE(enemies.empty()) << what;
        for (Enemy* e : enemies) {
            // Fatal, because the next statement reads the guarded point's transform.
            ASSERT_TRUE(e->lookPathPoint) << what << ": " << e->sceneObject().name();
            // Offset from the guarded point to the enemy in world space. With the point at z 10,
            // an enemy at z 13 gives 3 and passes, while one at z 11 gives 1 and fails. Sideways,
            // 4.5 units or more to either side fails.
            const engine::Vec3 d =
                e->transform().position() - e->lookPathPoint->transform().position();
            EXPECT_GT(d.z, 2.0f) << what << ": enemies stand ahead of the point they guard";
            EXPECT_LT(std::abs(d.x), 4.5f) << what << ": and on the floor";
        }
    }

private:
    fs::path previousRoot_;
};

TEST_F(LevelContentTest, EveryTableRowBuildsACompleteLevelWithOneRoute) {
    for (const char* variant : Table::LevelCfg::kVariants) {
        auto table =
            Table::LoadTable<Table::LevelCfg>(Table::LevelCfg::FileNameForVariant(variant));
        ASSERT_TRUE(table.ok()) << table.error;
        for (const Table::LevelCfg& row : table.rows) {
            const std::string what = std::string(variant) + " row " + std::to_string(row.id);
            // One capture and one scene per row, so a logged line is blamed on the row that caused
            // it. The capture is declared first and therefore also covers staging and building.
            engine::LogCapture log;
            engine::Scene scene;
            Stage(scene);
            // Seeding from the row id makes a row's random choices the same on each run, so a
            // failing row can be built again as it was.
            engine::SeedGlobalRandom(static_cast<uint64_t>(row.id));
            engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
            ASSERT_NE(level, nullptr) << what;
            level->SetActive(true);
            // A generated level carries the Level itself; an authored map brings its own.
            for (int i = 0; i < 40 && !level->GetComponentInChildren<Level>(true); ++i)
                scene.Frame(1.0f / 60);
            // The loop above leaves as soon as a Level turns up and gives up after 40 frames,
            // about two thirds of a second of game time. This assertion is what reports that none
            // appeared.
            ASSERT_NE(level->GetComponentInChildren<Level>(true), nullptr) << what;
            scene.Frame(1.0f / 60);  // the points link their neighbours before this frame
            ExpectLinkedRoute(*level, what);
            ExpectGuardedEnemies(*level, what);
            // The leftover name is checked only for automatic rows while levelInfo holds five
            // entries. Other rows may keep an enemy called "Enemy" without failing here.
            if (row.isauto == 1 && Level::levelInfo.size() == 5) {
                for (Enemy* e : level->GetComponentsInChildren<Enemy>(true))
                    EXPECT_NE(e->sceneObject().name(), "Enemy") << what << ": placeholder left";
            }
            // The message after a passing EXPECT_TRUE is not evaluated, so front() is reached only
            // when there is at least one line.
            EXPECT_TRUE(log.Lines().empty()) << what << ": " << log.Lines().front();
        }
    }
}

// Each boss row builds one boss of the kind its bosstype names, with a row in the boss table,
// and across the three tables every kind is fought within the first 30 levels.
TEST_F(LevelContentTest, BossRowsBuildTheirBossAndEveryKindComesEarly) {
    // Maps the part of bosstype before the underscore to the type name of the enemy it must build.
    // A prefix not listed makes at() throw below, which fails the test, so a new kind needs an
    // entry here.
    const std::map<std::string, std::string> kindOf = {
        {"hammer", "BossEnemy"}, {"qtz", "BossQtzEnemy"}, {"spell", "BossDhfEnemy"}};
    const auto bosses = Table::LoadTable<Table::BossCfg>(Table::BossCfg::FileName());
    ASSERT_TRUE(bosses.ok()) << bosses.error;
    // Filled across all the variants, because the early appearance of each kind is asked of the
    // tables together and not of each one.
    std::set<std::string> fought;
    for (const char* variant : Table::LevelCfg::kVariants) {
        auto table =
            Table::LoadTable<Table::LevelCfg>(Table::LevelCfg::FileNameForVariant(variant));
        ASSERT_TRUE(table.ok()) << table.error;
        for (const Table::LevelCfg& row : table.rows) {
            // Rows without a boss and rows past 30 are skipped, so a boss that first appears at 31
            // does not count as early.
            if (row.id > 30 || row.bosstype.empty()) continue;
            const std::string what = std::string(variant) + " row " + std::to_string(row.id);
            // The whole bosstype must equal a bossLevel, suffix included; only the kind lookup
            // further down cuts the suffix off.
            EXPECT_TRUE(std::any_of(bosses.rows.begin(), bosses.rows.end(),
                                    [&](const auto& b) { return b.bossLevel == row.bosstype; }))
                << what << ": no boss row " << row.bosstype;
            engine::Scene scene;
            Stage(scene);
            engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
            ASSERT_NE(level, nullptr) << what;
            level->SetActive(true);
            for (int i = 0; i < 40 && !level->GetComponentInChildren<Level>(true); ++i)
                scene.Frame(1.0f / 60);
            // Bosses are recognised by a type name that starts with "Boss". The object's name in
            // the scene plays no part.
            std::vector<std::string> found;
            for (Enemy* e : level->GetComponentsInChildren<Enemy>(true))
                if (std::string(e->TypeName()).rfind("Boss", 0) == 0)
                    found.push_back(e->TypeName());
            // A value such as "hammer_2" has its underscore at 6 and gives "hammer". Without an
            // underscore find returns npos, and substr then keeps the whole string.
            const std::string kind = row.bosstype.substr(0, row.bosstype.find('_'));
            // Fatal, because found[0] is read next. Two bosses in one level fail as well as none.
            ASSERT_EQ(found.size(), 1u) << what;
            EXPECT_EQ(found[0], kindOf.at(kind)) << what;
            fought.insert(found[0]);
        }
    }
    // An exact comparison: a kind that is missing fails, and so does a boss type outside these
    // three.
    EXPECT_EQ(fought, (std::set<std::string>{"BossEnemy", "BossQtzEnemy", "BossDhfEnemy"}));
}

TEST_F(LevelContentTest, AuthoredMapsArePlayableWithTheirOwnLook) {
    for (const char* name : {"map_courtyard", "map_sunken_temple", "map_fortress"}) {
        engine::LogCapture log;
        engine::Scene scene;
        Stage(scene);
        // The row is made by hand rather than read from a table, so each map is tested whether or
        // not a table uses it. Fields not set here keep the defaults of LevelCfg.
        Table::LevelCfg row;
        row.id = 99;
        row.isauto = 0;
        row.environment = 1;
        row.level = name;
        engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
        level->SetActive(true);
        for (int i = 0; i < 5 && !level->GetComponentInChildren<Level>(true); ++i)
            scene.Frame(1.0f / 60);
        Level* component = level->GetComponentInChildren<Level>(true);
        ASSERT_NE(component, nullptr) << name;
        // NaN is how a Level says it has no fog distance of its own, so a real number here shows
        // that the map sets one.
        EXPECT_FALSE(std::isnan(component->fogStartDistance)) << name << " carries its own fog";
        scene.Frame(1.0f / 60);
        ExpectLinkedRoute(*level, name);
        ExpectGuardedEnemies(*level, name);
        // Unlike the table test, no condition guards this name check: an authored map must never
        // hold an enemy named "Enemy".
        for (Enemy* e : level->GetComponentsInChildren<Enemy>(true)) {
            EXPECT_NE(e->sceneObject().name(), "Enemy") << name << ": real soldiers only";
        }
        // The door points name both the door and the wall that holds it.
        int doors = 0;
        for (PathPoint* p : level->GetComponentsInChildren<PathPoint>(true)) {
            // A point with either reference counts as a door point, and it must then have both.
            // Points with neither are ordinary and are passed over.
            if (p->door || p->doorWall) {
                EXPECT_TRUE(p->door && p->doorWall) << name;
                ++doors;
            }
        }
        EXPECT_GE(doors, 1) << name;
        EXPECT_TRUE(log.Lines().empty()) << name << ": " << log.Lines().front();
    }
}

TEST_F(LevelContentTest, EveryTemplateInstantiatesWithoutALogLine) {
    const fs::path assets = fs::path(engine::BuildSourceDir()) / "assets";
    const std::string ext = engine::Resources::kTemplateExtension;
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const std::string file = entry.path().lexically_relative(assets).generic_string();
        // The size test comes first because the subtraction would wrap around for a name shorter
        // than the extension. compare returns nonzero for a different ending, which skips the
        // file.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext))
            continue;
        // The key is the path below assets with forward slashes and no extension, for example
        // "Enemys/enemy_1", the form LoadTemplate takes.
        const std::string key = file.substr(0, file.size() - ext.size());
        if (key.rfind("GUI/", 0) == 0) continue;  // windows need the interface set up
        seen.insert(key);
        engine::LogCapture log;
        engine::Scene scene;
        Stage(scene);
        engine::TemplatePtr t = engine::Resources::LoadTemplate(key);
        ASSERT_NE(t, nullptr) << key;
        engine::SceneObject* o = t->Instantiate(scene);
        ASSERT_NE(o, nullptr) << key;
        // Running a frame makes lines logged during the update count too, not just those from
        // loading and instantiating.
        scene.Frame(1.0f / 60);
        EXPECT_TRUE(log.Lines().empty()) << key << ": " << log.Lines().front();
    }
    // Guards against a walk that finds little or nothing, which would let the loop above pass
    // without testing anything. Each of these templates must have been visited.
    for (const char* key :
         {"Enemys/enemy_1", "Enemys/enemy_2", "Enemys/enemy_3", "Enemys/enemy_4", "Path/PathPoint"})
        EXPECT_TRUE(seen.contains(key)) << key;
}

TEST_F(LevelContentTest, SoldiersHaveTheRigTheEnemyCodeLooksUp) {
    engine::Scene scene;
    Stage(scene);
    // All four soldiers are put in the same scene; each lookup starts from its own enemy's
    // transform, so they cannot find each other's bones.
    for (const char* kind : {"enemy_1", "enemy_2", "enemy_3", "enemy_4"}) {
        engine::SceneObject* o =
            engine::Resources::LoadTemplate(std::string("Enemys/") + kind)->Instantiate(scene);
        Enemy* enemy = o->GetComponentInChildren<Enemy>(true);
        ASSERT_NE(enemy, nullptr) << kind;
        engine::Transform& t = enemy->transform();
        for (const char* bone :
             {"Bip001 Pelvis", "Bip001 Spine", "Bip001 Spine1", "Bip001 Neck", "Bip001 Head",
              "Bip001 L Hand", "Bip001 R Hand", "Bip001 L UpperArm", "Bip001 L Forearm",
              "Bip001 R UpperArm", "Bip001 R Forearm", "Bip001 L Thigh", "Bip001 L Calf",
              "Bip001 R Thigh", "Bip001 R Calf", "Heart", "expression"}) {
            // Not fatal, so one run lists each missing bone of each soldier. The names must match
            // exactly, spaces and case included.
            EXPECT_NE(TransformExtensions::GetChildByName(&t, bone), nullptr)
                << kind << " " << bone;
        }
    }
}

}  // namespace
