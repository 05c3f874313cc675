/*
 * Builds levels from table rows and tiny piece templates in a temporary asset folder, then checks
 * the pieces, the joined route and the enemies. A row is a string with parts separated by bars:
 * piece names, the number of middle pieces, the enemy template, and the iron and armour ranges.
 * The builder returns an inactive root; once it is activated, pieces arrive one per frame and the
 * Level component marks the end. The level lists are static, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/data/tables/piece_description.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "game/level/path_point.h"

namespace fs = std::filesystem;

namespace {

// A piece: a floor marker named after the piece and a route of two points 10 units long,
// optionally with a placeholder enemy under its own holder, guarding the first point.
std::string Piece(const std::string& name, bool withEnemy) {
    // Parents are given as positions in this list: 0 is the piece, 1 Path, 2 and 3 the points, 4
    // the fences. The piece itself sits at (100, 7, 0), so a level that comes out at x = 0 and
    // height 0 proves that the builder moved it.
    std::string nodes = R"({"name": ")" + name + R"(", "position": [100, 7, 0]},
        {"name": "Path", "parent": 0},
        {"name": "p0", "parent": 1, "position": [0, 0, 0], "components": [{"type": "PathPoint"}]},
        {"name": "p1", "parent": 1, "position": [0, 0, 10], "components": [{"type": "PathPoint"}]},
        {"name": "fences", "parent": 0, "active": false})";
    if (withEnemy) {
        // These become nodes 5 and 6, so the placeholder's parent 5 is the holder, and node 2 is
        // the first route point. A node inserted before them would shift all these numbers.
        nodes += R"(, {"name": "holder", "parent": 0, "position": [1, 0, 5]},
        {"name": "placeholder", "parent": 5, "components": [
            {"type": "Enemy", "fields": {"lookPathPoint": {"node": 2, "component": "PathPoint"}}}]})";
    }
    return R"({"nodes": [)" + nodes + "]}";
}

// Offers pieces A to D without enemies, E with a placeholder enemy, and Grunt as the enemy that
// replaces it.
class LevelBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before templates are used, since they name their components by type.
        RegisterGameComponents();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-level-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it gets the string's writable buffer.
        root = mkdtemp(tmpl.data());
        fs::copy(fs::path(engine::BuildSourceDir()) / "assets" / "tables", root / "tables");
        engine::SetAssetRoot(root);
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        for (const char* name : {"A", "B", "C", "D"})
            Write(std::string("Assets/AssetsPackage/Groups/") + name, Piece(name, false));
        Write("Assets/AssetsPackage/Groups/E", Piece("E", true));
        Write("Enemys/Grunt",
              R"({"nodes": [{"name": "Grunt", "components": [{"type": "Enemy"}]}]})");
        scene.MakeCurrent();
        // Pieces and plating are drawn at random; a fixed seed makes each run draw the same.
        engine::SeedGlobalRandom(3);
    }
    // Cached templates and level data go before the folder they were read from.
    void TearDown() override {
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + engine::Resources::kTemplateExtension)) << text;
    }
    // The id ends up in the root's name, as in "LoadingLevel7". With no offset given, the row's
    // own field is left untouched.
    Table::LevelCfg Row(const std::string& level, std::vector<float> offset = {}) {
        Table::LevelCfg row;
        row.id = 7;
        row.isauto = 1;
        row.level = level;
        if (!offset.empty()) row._offset = Table::floatArray{offset};
        return row;
    }
    // Builds, activates the root as the game controller does, and runs frames until the Level
    // component arrives (one piece per frame).
    engine::SceneObject* Build(const Table::LevelCfg& row) {
        engine::SceneObject* level = Level::GenLevelFromRow(row, nullptr);
        EXPECT_FALSE(level->activeSelf()) << "the caller activates the level";
        level->SetActive(true);
        // Stops as soon as Level appears and gives up after 20 frames, so a stuck build cannot
        // hang the run. The root is returned either way; a test that relies on a finished level
        // checks for the component itself.
        for (int i = 0; i < 20 && !level->GetComponent<Level>(); ++i)
            scene.Frame(1.0f / 60);
        return level;
    }
    // The order of the children under the root is the order in which the pieces were placed.
    std::vector<std::string> PieceOrder(engine::SceneObject* level) {
        std::vector<std::string> names;
        for (auto* child : level->transform().children())
            names.push_back(child->sceneObject().name());
        return names;
    }
    fs::path root;
    engine::Scene scene;
};

TEST_F(LevelBuilderTest, PiecesAreDrawnFromTheMiddlePool) {
    // First and last name are fixed ends, and the names between them form the pool for the two
    // middle pieces: 1 + 2 + 1 = 4.
    engine::SceneObject* level = Build(Row("A,B,C,D|2"));
    ASSERT_NE(level->GetComponent<Level>(), nullptr);
    EXPECT_EQ(level->name(), "LoadingLevel7");
    const auto order = PieceOrder(level);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), "A");
    EXPECT_EQ(order.back(), "D");
    // Only membership is checked, because a draw may give the same piece twice.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_TRUE(order[i] == "B" || order[i] == "C") << order[i];
}

TEST_F(LevelBuilderTest, CountRangeWithASingleMiddleNameAndPlainLists) {
    // One to three middle pieces plus the two ends give three to five in all.
    const auto ranged = PieceOrder(Build(Row("A,B,C|1,3")));
    ASSERT_GE(ranged.size(), 3u);
    ASSERT_LE(ranged.size(), 5u);
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
    for (size_t i = 1; i + 1 < ranged.size(); ++i)
        EXPECT_EQ(ranged[i], "B");
    // Without a count the names are used exactly as listed.
    EXPECT_EQ(PieceOrder(Build(Row("A,B"))), (std::vector<std::string>{"A", "B"}));
}

TEST_F(LevelBuilderTest, RouteIsOneChainAndGapsAndHeightFollowTheOffset) {
    // The two numbers of each pair are equal, which leaves nothing to chance; the last pair makes
    // the gap between pieces exactly 5.
    engine::SceneObject* level = Build(Row("A,B,C|1", {0, 0, -1, -1, 5, 5}));
    ASSERT_NE(level->GetComponent<Level>(), nullptr);
    engine::Transform* path = level->transform().GetChild(0)->Find("Path");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->childCount(), 6u) << "every point ends under the first piece's Path";
    for (size_t i = 0; i < 6; ++i) {
        const engine::Vec3 p = path->GetChild(i)->position();
        EXPECT_NEAR(p.y, 0, 1e-4) << "pieces sit at height 0";
        // Each piece is 10 long and the next one starts 5 further on.
        const float expected = static_cast<float>(i / 2) * 15.0f + (i % 2) * 10.0f;
        // i / 2 picks the piece and i % 2 the end of its route. Point 3 is the far end of the
        // second piece: 1 * 15 + 10 = 25. The whole row reads 0, 10, 15, 25, 30, 40.
        EXPECT_NEAR(p.z, expected, 1e-3) << i;
        EXPECT_NEAR(p.x, 0, 1e-3);
    }
    scene.Frame(1.0f / 60);  // lets the points start and link their neighbours
    PathPoint* point = path->GetChild(0)->sceneObject().GetComponent<PathPoint>();
    int steps = 0;
    // Walks the links, not the child order: six points in one chain take five steps, and a missing
    // link between two pieces would end the walk early.
    while (point->nextPathPoint) {
        point = point->nextPathPoint.Get();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
}

TEST_F(LevelBuilderTest, FencesSwitchOnOnlyWhenAsked) {
    engine::SceneObject* root = scene.CreateObject("root");
    // Generating a single group directly skips the usual entry point, so the static lists and
    // counters it works from are set by hand.
    Level::genCount = 0;
    Level::grounps = {"A"};
    Level::levelInfo = {"A"};
    Level::firstPathTf = nullptr;
    Level::placePos = {};
    Level::GenLevelGroup(&root->transform(), nullptr, true, Row("A"));
    scene.Frame(1.0f / 60);
    // The template has its fences switched off, so only the call above can have turned them on.
    EXPECT_TRUE(root->transform().GetChild(0)->Find("fences")->sceneObject().activeSelf());
}

TEST_F(LevelBuilderTest, EnemiesAreReplacedWithPlatingCountedAfterIron) {
    // No middle pieces, so two E pieces with one enemy each, and exactly one iron and one armour
    // part per enemy.
    engine::SceneObject* level = Build(Row("E,E|0|Grunt|1,1|1,1"));
    ASSERT_NE(level->GetComponent<Level>(), nullptr);
    // Inactive objects are included, so a placeholder left behind but switched off would raise the
    // count.
    const auto enemies = level->GetComponentsInChildren<Enemy>(true);
    ASSERT_EQ(enemies.size(), 2u);
    for (Enemy* e : enemies) {
        EXPECT_EQ(e->sceneObject().name(), "Grunt");
        // Parts are covered in order. One iron part takes index 0, the head; armour carries on at
        // index 1, the pelvis, so no part is plated twice.
        EXPECT_TRUE(e->ironSettings.Head);
        EXPECT_FALSE(e->ironSettings.Pelvis);
        EXPECT_TRUE(e->armorSettings.Pelvis) << "armour part index starts after the iron count";
        EXPECT_FALSE(e->armorSettings.Head);
        EXPECT_TRUE(e->lookPathPoint) << "guards the placeholder's point";
        EXPECT_NEAR(e->transform().position().x, 1, 1e-4) << "stands where the holder stood";
    }
    // The holder goes together with its placeholder once the new enemy stands in its place.
    EXPECT_EQ(level->transform().GetChild(0)->Find("holder"), nullptr);
}

// Ranges reaching the ends of int: every draw stays in range, and plating stops once every
// part is covered instead of counting on.
TEST_F(LevelBuilderTest, PlatingRangesAtTheEndsOfIntPlateWithinTheParts) {
    struct Case {
        const char* iron;
        const char* armor;
        bool ironHead, ironPelvis, armorHead, armorPelvis, armorArm, armorLeg;
    };
    // In the second row iron covers head and pelvis and armour goes on with arm and leg. In the
    // third a negative iron count acts as none, so armour starts again at the head. In the fifth
    // neither range reaches above zero, so nothing is plated.
    const Case cases[] = {
        {"0,2147483647", "0,0", true, true, false, false, false, false},
        {"2147483647,2147483647", "2147483647,2147483647", true, true, false, false, true, true},
        {"-2147483648,-2147483648", "0,2147483647", false, false, true, true, true, true},
        {"-2147483648,-1", "-2147483648,0", false, false, false, false, false, false},
        {"2147483647,0", "0,0", true, true, false, false, false, false},  // max below min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iron) + " | " + c.armor);
        // Both enemies draw separately from the same ranges, so each has to match the expected
        // parts.
        engine::SceneObject* level =
            Build(Row(std::string("E,E|0|Grunt|") + c.iron + "|" + c.armor));
        ASSERT_NE(level->GetComponent<Level>(), nullptr);
        const auto enemies = level->GetComponentsInChildren<Enemy>(true);
        ASSERT_EQ(enemies.size(), 2u);
        for (const Enemy* e : enemies) {
            EXPECT_EQ(e->ironSettings.Head, c.ironHead);
            EXPECT_EQ(e->ironSettings.Pelvis, c.ironPelvis);
            EXPECT_EQ(e->armorSettings.Head, c.armorHead);
            EXPECT_EQ(e->armorSettings.Pelvis, c.armorPelvis);
            EXPECT_EQ(e->armorSettings.Arm, c.armorArm);
            EXPECT_EQ(e->armorSettings.Leg, c.armorLeg);
        }
        // Removes this case's level before the next one is built in the same scene.
        scene.DestroyImmediate(level);
    }
}

TEST_F(LevelBuilderTest, MissingPieceIsSkippedWithOneLineAndTheLevelStillCompletes) {
    engine::LogCapture log;
    engine::SceneObject* level = Build(Row("A,Missing,B"));
    EXPECT_NE(level->GetComponent<Level>(), nullptr);
    // The pieces on either side of the gap keep their order.
    EXPECT_EQ(PieceOrder(level), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(log.Count("Missing"), 2) << "the loader's line and the builder's line";
}

TEST(LevelColor, HexToColor) {
    const engine::Color c = Level::HexToColor("FF8000");
    // Two hex digits per channel, divided by 255: 80 is 128, and 128 / 255 = 0.50196. Six digits
    // leave alpha at 1; a fourth pair sets it.
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 1);
    EXPECT_NEAR(Level::HexToColor("FF800080").a, 0.50196f, 1e-5);
}

}  // namespace

TEST_F(LevelBuilderTest, CountsBeyondTheLimitsAreCutWithOneLine) {
    // Starts capturing before the first build, so that the line about the cut is counted.
    engine::LogCapture log;
    // Only the piece list is looked at: the roots go before their pieces arrive.
    scene.DestroyImmediate(Level::GenLevelFromRow(Row("A,B,C|2000000000"), nullptr));
    // The two extra are the fixed first and last pieces, which the limit does not count. The
    // static list can still be read after the root is destroyed.
    EXPECT_EQ(Level::grounps.size(), static_cast<size_t>(Table::kMaxMiddlePieces) + 2);
    EXPECT_EQ(log.Count("at most 64"), 1);
    scene.DestroyImmediate(Level::GenLevelFromRow(Row("A,B,C|0,2147483647"), nullptr));
    // A range may draw any number of middle pieces, none included, so only the upper bound can be
    // checked.
    EXPECT_LE(Level::grounps.size(), static_cast<size_t>(Table::kMaxMiddlePieces) + 2);

    // Plating ranges up to the int maximum are drawn within the limit instead of overflowing.
    engine::SceneObject* level = Build(Row("E,E|0|Grunt|0,2147483647|-5,2147483647"));
    ASSERT_NE(level->GetComponent<Level>(), nullptr);
    // How much plating was drawn does not matter here; the level must complete with both enemies
    // in place.
    EXPECT_EQ(level->GetComponentsInChildren<Enemy>(true).size(), 2u);
}
