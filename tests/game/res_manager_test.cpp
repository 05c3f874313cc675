#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "game/game_flow/res_manager.h"

namespace fs = std::filesystem;

namespace {

class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResManager::ResetForTests();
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
        fs::remove_all(root);
    }
    fs::path root;
    engine::Scene scene;
    ResManager* res = nullptr;
};

TEST_F(ResManagerTest, LoadsOnceAndReleasesOnePerFrame) {
    auto a = res->LoadAsset("a");
    ASSERT_TRUE(a);
    fs::remove(root / ("a" + std::string(engine::Resources::kTemplateExtension)));
    EXPECT_EQ(res->LoadAsset("a"), a) << "the second load returns the recorded result";
    res->LoadAsset("b");
    res->LoadAsset("c");
    res->ReleaseAll();
    EXPECT_TRUE(res->m_ab.empty());
    EXPECT_TRUE(engine::Resources::IsCached("a"));
    int cached = 3;
    for (int frame = 1; frame <= 3; ++frame) {
        scene.Frame(0.016f);
        int now = 0;
        for (const char* n : {"a", "b", "c"})
            now += engine::Resources::IsCached(n) ? 1 : 0;
        EXPECT_EQ(now, cached - 1) << "frame " << frame;
        cached = now;
    }
}

TEST_F(ResManagerTest, MissingKeyGivesNullAndAsyncCallsBackWithNull) {
    engine::LogCapture log;
    EXPECT_EQ(res->LoadAsset("nope"), nullptr);
    bool called = false;
    res->LoadAssetAsync("nope2", [&](engine::TemplatePtr t) {
        called = true;
        EXPECT_EQ(t, nullptr);
    });
    scene.Frame(0.016f);
    EXPECT_TRUE(called);
}

}  // namespace
