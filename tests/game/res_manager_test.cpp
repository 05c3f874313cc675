/*
 * Drives ResManager against a throwaway asset folder and a scene stepped by hand, checking what it
 * records and when the engine cache lets go. A load turns a key into a template, material or clip,
 * and the manager keeps the result under that key. Gradual release needs scene.Frame, so the tests
 * step frames before they look. The engine caches outlive a test, so the fixture empties them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/render/material_library.h"
#include "game/base/res_manager.h"

namespace fs = std::filesystem;

namespace {

class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResManager::ResetForTests();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
        std::string tmpl = (fs::temp_directory_path() / "pinfall-res-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetAssetRoot(root);
        engine::Resources::ReleaseAll();
        for (const char* name : {"a", "b", "c"}) {
            std::ofstream(root / (std::string(name) + engine::Resources::kTemplateExtension))
                << R"({"nodes": [{"name": ")" << name << R"("}]})";
        }
        res = scene.CreateObject("res")->AddComponent<ResManager>();
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::MaterialLibrary::Clear();
        fs::remove_all(root);
    }
    fs::path root;
    engine::Scene scene;
    ResManager* res = nullptr;
};

TEST_F(ResManagerTest, LoadsOnceAndReleasesOnePerFrame) {
    auto a = res->LoadAsset("a");
    ASSERT_TRUE(a);
    // With the file gone, a second load can succeed only from something remembered.
    fs::remove(root / ("a" + std::string(engine::Resources::kTemplateExtension)));
    EXPECT_EQ(res->LoadAsset("a"), a) << "the second load returns the recorded result";
    res->LoadAsset("b");
    res->LoadAsset("c");
    res->ReleaseAll();
    // The manager's records go at once, while the engine cache still holds the templates and
    // drains over the following frames.
    EXPECT_TRUE(res->m_ab.empty());
    EXPECT_TRUE(engine::Resources::IsCached("a"));
    int cached = 3;
    for (int frame = 1; frame <= 3; ++frame) {
        // The count has to run 3, 2, 1, 0; a frame that frees two templates, or none, fails.
        scene.Frame(0.016f);
        int now = 0;
        for (const char* n : {"a", "b", "c"})
            now += engine::Resources::IsCached(n) ? 1 : 0;
        EXPECT_EQ(now, cached - 1) << "frame " << frame;
        cached = now;
    }
}

TEST_F(ResManagerTest, MaterialsAndClipsLoadByKeyAndMissingOnesSayWhich) {
    engine::MaterialLibrary::Clear();
    fs::create_directories(root / "Materials");
    std::ofstream(root / "Materials" / "gray.json")
        << R"({"shader": "Unlit", "color": [0.5, 0.5, 0.5, 1]})";
    engine::MaterialPtr gray = res->LoadMaterial("Materials/gray");
    ASSERT_TRUE(gray);
    EXPECT_FLOAT_EQ(gray->color().r, 0.5f);
    EXPECT_EQ(res->LoadMaterial("Materials/gray"), gray);
    EXPECT_EQ(res->LoadMaterial("Materials/gray.mat"), gray) << "the same shared material";
    engine::LogCapture log;
    // A missing material still gives a usable pointer, so the log line is what reveals the bad
    // key. A missing clip gives null.
    EXPECT_TRUE(res->LoadMaterial("Materials/none")) << "the default stands in";
    EXPECT_EQ(res->LoadClip("Audios/none"), nullptr);
    EXPECT_EQ(log.Count("Materials/none"), 1);
    EXPECT_EQ(log.Count("Audios/none"), 1);
    // Callers that name no service go through the running one and share its records.
    EXPECT_EQ(ResManager::Material("Materials/gray"), gray);
    ResManager::Clip("Audios/none");
    EXPECT_EQ(log.Count("Audios/none"), 1) << "recorded once, not loaded again";
    res->Release("Materials/gray");
    EXPECT_FALSE(res->m_materials.count("Materials/gray"));
}

TEST_F(ResManagerTest, MissingKeyGivesNullAndAsyncCallsBackWithNull) {
    engine::LogCapture log;
    EXPECT_EQ(res->LoadAsset("nope"), nullptr);
    bool called = false;
    res->LoadAssetAsync("nope2", [&](engine::TemplatePtr t) {
        called = true;
        EXPECT_EQ(t, nullptr);
    });
    // The callback writes to a local by reference, so it has to run before the test returns; one
    // frame is enough.
    scene.Frame(0.016f);
    EXPECT_TRUE(called);
}

}  // namespace
