// The render side of a level's look: the Level's own fog at creation, then the environment
// row's fog, sky and material swaps before the first frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "game/level/level.h"
#include "game/level/level_environment.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Stands for a fog distance that the level leaves unset.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The tolerance leaves room for colours that come from hex bytes: 80 hex is 128/255, about
// 0.50196.
void ExpectColor(const engine::Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-4);
    EXPECT_NEAR(c.g, g, 1e-4);
    EXPECT_NEAR(c.b, b, 1e-4);
    EXPECT_NEAR(c.a, a, 1e-4);
}

// Works on a small asset root of its own in the temp directory, so each test decides what the
// environment table says. The tests build a level with MakeLevel, apply its look, and read the
// result from the camera, the render settings or the renderer.
class LevelEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterRenderComponents();
        previousRoot_ = engine::AssetRoot();
        // The process id keeps test processes that run at the same time out of each other's
        // directories. Whatever an earlier run left under the same name is removed first.
        root_ = fs::temp_directory_path() / ("pf_levelenv_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "tables");
        fs::create_directories(root_ / "Materials");
        // All the materials have the same grey content and differ only by file name, which is why
        // the tests tell them apart by name.
        for (const char* name : {"ground_a", "wall_a", "trim", "snow", "ice", "sky_a", "sky_b"})
            std::ofstream(root_ / "Materials" / (std::string(name) + ".json"))
                << R"({"color": [0.5, 0.5, 0.5, 1]})";
        // The root is switched before the caches are emptied, so later loads come from the temp
        // directory.
        engine::SetAssetRoot(root_);
        engine::MaterialLibrary::Clear();
        Level::ResetCacheForTests();
        scene.MakeCurrent();
        engine::SceneObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        settings = &engine::RenderSettings::Get(scene);
        // These values are the baseline: a test that expects a start of 3, an end of 30 or this
        // colour is checking that the setting was left alone.
        settings->fogStartDistance = 3;
        settings->fogEndDistance = 30;
        settings->fogColor = {0.1f, 0.2f, 0.3f, 1};
    }
    // The caches are cleared and the old root is restored before the directory is deleted, so the
    // asset root never points at a directory that is gone.
    void TearDown() override {
        engine::MaterialLibrary::Clear();
        Level::ResetCacheForTests();
        engine::SetAssetRoot(previousRoot_);
        fs::remove_all(root_);
    }

    // One environment row; fields not given are empty or 0.
    void WriteEnvironment(const json& fields) {
        // The id is 1 to match the environment number MakeLevel gives its level. The empty strings
        // and zero distances mean "change nothing" for their setting.
        json row = {{"id", 1},
                    {"name", "Test"},
                    {"skybox", ""},
                    {"skycolor", ""},
                    {"fogcolor", ""},
                    {"fogdistancemin", 0.0},
                    {"fogdistancemax", 0.0},
                    {"scene", ""},
                    {"wall", 0},
                    {"fence", 0},
                    {"levelicon", ""},
                    {"replacesrcmats", ""},
                    {"replacedestmats", ""},
                    {"isOpenLight", 1}};
        // Keys in `fields` replace the defaults and the rest stay. Passing just a skybox, for
        // instance, leaves both fog distances at 0.
        row.update(fields);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it. A second call overwrites the first row.
        std::ofstream(root_ / "tables" / "EnvironmentCfg.json")
            << json{{"EnvironmentCfgs", json::array({row})}}.dump();
    }

    // A level object with one renderer of the given slots and a Level built from row 1.
    Level& MakeLevel(std::vector<std::string> slots) {
        // Each call adds another level to the same scene and points `renderer` at the new one, so
        // SlotNames describes the latest level only.
        engine::SceneObject* level = scene.CreateObject("Level");
        engine::SceneObject* piece = scene.CreateObject("Wall", &level->transform());
        renderer = piece->AddComponent<engine::MeshRenderer>();
        renderer->mesh = "Box";
        for (auto& s : slots)
            renderer->materialNames.push_back("Materials/" + s);
        Level* l = level->AddComponent<Level>();
        Table::LevelCfg row;
        // Selects the row WriteEnvironment writes. A test that wants no environment sets this back
        // to 0 on the returned level.
        row.environment = 1;
        l->levelCfg = row;
        return *l;
    }

    // Reads the materials actually drawn rather than materialNames, since swaps show up there. A
    // slot without a material becomes an empty string instead of being dropped, which keeps the
    // positions comparable.
    std::vector<std::string> SlotNames() {
        std::vector<std::string> names;
        for (const auto& m : renderer->drawMaterials())
            names.push_back(m ? m->name : "");
        return names;
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    engine::RenderSettings* settings = nullptr;
    engine::MeshRenderer* renderer = nullptr;

private:
    fs::path previousRoot_;
    fs::path root_;
};

TEST_F(LevelEnvironmentTest, OwnFogAtCreationSkipsNaNAndTransparentBlack) {
    struct Case {
        const char* what;
        bool fog;
        float start, end;
        engine::Color color;
        float wantStart, wantEnd;
        engine::Color wantColor;
    };
    // In the last case the start of 7 is taken, the NaN end keeps 30, and black is applied because
    // its alpha is 1. Only black with alpha 0 counts as no colour.
    const Case cases[] = {
        {"all set", true, 5, 50, {1, 0, 0, 1}, 5, 50, {1, 0, 0, 1}},
        {"NaN and clear keep the scene's",
         true,
         kNaN,
         kNaN,
         engine::Color::Clear(),
         3,
         30,
         {0.1f, 0.2f, 0.3f, 1}},
        {"black with alpha is a colour", false, 7, kNaN, {0, 0, 0, 1}, 7, 30, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the baseline, because the settings are shared by the cases. Without it the
        // first case's 5, 50 and red would be what the second case keeps.
        settings->fogStartDistance = 3;
        settings->fogEndDistance = 30;
        settings->fogColor = {0.1f, 0.2f, 0.3f, 1};
        Level& level = MakeLevel({});
        level.isEnableFog = c.fog;
        level.fogStartDistance = c.start;
        level.fogEndDistance = c.end;
        level.fogColor = c.color;
        LevelEnvironment::ApplyAtCreation(level);
        // The fog switch has no unset value: it follows the level in each case, even when
        // distances and colour are kept.
        EXPECT_EQ(settings->fog, c.fog);
        EXPECT_FLOAT_EQ(settings->fogStartDistance, c.wantStart);
        EXPECT_FLOAT_EQ(settings->fogEndDistance, c.wantEnd);
        ExpectColor(settings->fogColor, c.wantColor.r, c.wantColor.g, c.wantColor.b, c.wantColor.a);
    }
}

TEST_F(LevelEnvironmentTest, InstalledHookAppliesRowFogAndSkyColourBeforeTheFirstFrame) {
    WriteEnvironment({{"fogcolor", "FF8000"},
                      {"fogdistancemin", 12.0},
                      {"skycolor", "FF800080"},
                      {"isOpenLight", 0}});
    // The test never calls an Apply function itself. The hook installed here has to do the work
    // during the single frame below.
    LevelEnvironment::Install(scene);
    Level& level = MakeLevel({});
    // The level asks for a skybox and a green background, so the checks below can show that the
    // row's sky colour overrides both.
    level.cameraClearFlags = Level::CameraClear::Skybox;
    level.cameraBackground = {0, 1, 0, 1};
    scene.Frame(1.0f / 60);
    // Six hex digits carry no alpha and give 1. The eight digits of the sky colour end in 80, so
    // its alpha is 128/255, about 0.50196.
    ExpectColor(settings->fogColor, 1, 0.50196f, 0, 1);
    EXPECT_FLOAT_EQ(settings->fogStartDistance, 12) << "a positive distance applies";
    EXPECT_FLOAT_EQ(settings->fogEndDistance, 30) << "0 keeps the current end";
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor) << "sky colour wins";
    ExpectColor(camera->backgroundColor, 1, 0.50196f, 0, 0.50196f);
    EXPECT_FALSE(level.isOpenLight);
}

TEST_F(LevelEnvironmentTest, LevelClearModeAppliesWithoutAnEnvironment) {
    Level& level = MakeLevel({});
    // With 0 no row is looked up, and this test writes no environment table at all. The level's
    // own camera settings must still apply, and the fog must stay at the baseline.
    level.levelCfg->environment = 0;
    level.cameraClearFlags = Level::CameraClear::SolidColor;
    level.cameraBackground = {0.2f, 0.4f, 0.6f, 1};
    LevelEnvironment::ApplyBeforeFirstFrame(level);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
    ExpectColor(camera->backgroundColor, 0.2f, 0.4f, 0.6f, 1);
    EXPECT_FLOAT_EQ(settings->fogStartDistance, 3);
}

TEST_F(LevelEnvironmentTest, SkyMaterialIsSwappedOnlyWhenOneIsSet) {
    WriteEnvironment({{"skybox", "sky_b"}});
    // Starts from the opposite mode, so the change to Skybox can only come from the row.
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    LevelEnvironment::ApplyBeforeFirstFrame(MakeLevel({}));
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Skybox);
    // The clear mode changes even though there is no sky material to replace; the two are decided
    // separately.
    EXPECT_EQ(settings->skyboxMaterial, nullptr) << "no sky set: none is set";

    settings->skybox = "sky_a";
    LevelEnvironment::ApplyBeforeFirstFrame(MakeLevel({}));
    ASSERT_NE(settings->skyboxMaterial, nullptr);
    EXPECT_EQ(settings->skyboxMaterial->name, "sky_b");
    // The library hands out the shared material, so a different pointer with the same name shows
    // that the scene holds its own copy.
    EXPECT_NE(settings->skyboxMaterial, engine::MaterialLibrary::Load("Materials/sky_b"))
        << "a copy, so changing it leaves the shared material alone";
}

TEST_F(LevelEnvironmentTest, MaterialSwapsPerSlotFirstFragmentWins) {
    WriteEnvironment({{"replacesrcmats", "ground|wall"}, {"replacedestmats", "snow|ice"}});
    // Sources and destinations pair up by position: ground with snow, wall with ice. The slot
    // wall_a contains "wall" and becomes ice, ground_a becomes snow, and trim contains neither and
    // stays. The order of the slots does not matter.
    LevelEnvironment::ApplyBeforeFirstFrame(MakeLevel({"wall_a", "trim", "ground_a"}));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"ice", "trim", "snow"}));
    // One copy per destination, shared by every slot it goes into.
    EXPECT_NE(renderer->drawMaterials()[0], engine::MaterialLibrary::Load("Materials/ice"));
}

TEST_F(LevelEnvironmentTest, BadSwapListsChangeNothingOrLeaveAGap) {
    struct Case {
        const char* what;
        const char* src;
        const char* dest;
        std::vector<std::string> want;
        const char* logged;
    };
    // Two sources with one destination cancel the whole list. A destination that cannot be loaded
    // drops only its own pair, so ground_a stays while wall_a still becomes ice. An empty fragment
    // is part of every name as a substring, so it has to be ignored or all slots would turn to
    // snow.
    const Case cases[] = {
        {"counts differ", "ground|wall", "snow", {"wall_a", "ground_a"}, "replacedestmats 1"},
        {"missing name leaves a gap",
         "ground|wall",
         "nothing_here|ice",
         {"ice", "ground_a"},
         "Materials/nothing_here"},
        {"empty fragment matches nothing", "|wall", "snow|ice", {"ice", "ground_a"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteEnvironment({{"replacesrcmats", c.src}, {"replacedestmats", c.dest}});
        // The environment table is rewritten for each case, and this reset makes the next apply
        // read the new file instead of the row cached from the case before.
        Level::ResetCacheForTests();
        engine::LogCapture log;
        LevelEnvironment::ApplyBeforeFirstFrame(MakeLevel({"wall_a", "ground_a"}));
        EXPECT_EQ(SlotNames(), c.want);
        // A case with text expects it exactly once; a null one expects a silent log. The message
        // checks for an empty log because a count of 0 can fail with no line to show.
        if (c.logged)
            EXPECT_EQ(log.Count(c.logged), 1) << (log.Lines().empty() ? "" : log.Lines()[0]);
        else
            EXPECT_TRUE(log.Lines().empty());
    }
}

}  // namespace
