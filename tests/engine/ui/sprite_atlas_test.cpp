/*
 * Writes small atlas descriptions and pictures into a temporary asset folder and loads them
 * through the sprite atlas cache. A broken description must give an atlas without sprites and one
 * log message, while a broken entry costs only that entry or its border. Loaded atlases are cached
 * beyond a single test, so the fixture empties the cache on both sides of each one. The last test
 * follows a sheet prepared ahead of its load, whose size is known before its pixels are.
 */
#include "engine/ui/sprite_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/ui/raster_2d.h"

using namespace engine;
using namespace engine::ui;

namespace {

class AtlasFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = AssetRoot();
        // The process id and the test name keep runs side by side from sharing a folder.
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("atlas_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "GUI");
        SetAssetRoot(root_);
        SpriteAtlas::ReleaseAll();
        // Written with its namespace because engine::ui has an Image as well. The picture is
        // 64x32, opaque white, at four bytes a pixel; the sprite entries below are measured
        // against that size.
        engine::Image picture;
        picture.width = 64;
        picture.height = 32;
        picture.pixels.assign(64 * 32 * 4, 255);
        WritePng(picture, (root_ / "GUI" / "pic.png").string());
    }
    void TearDown() override {
        // The cache is emptied and the old root restored before the folder goes, so nothing later
        // looks up assets in a deleted directory.
        SpriteAtlas::ReleaseAll();
        SetAssetRoot(previous_);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "GUI" / (name + ".json")) << text;
    }

    std::filesystem::path root_, previous_;
};

struct BadAtlas {
    const char* name;
    const char* json;
    // Part of the expected log message; it must turn up exactly once over two loads.
    const char* complaint;
};

const BadAtlas kBad[] = {
    {"not_json", "{\"image\": \"pic.png\", ", "not valid JSON"},
    {"not_object", "[1, 2]", "expected an object"},
    {"no_image", "{\"sprites\": []}", "field \"image\""},
    {"unreadable_image", "{\"image\": \"missing.png\", \"sprites\": []}", "field \"image\""},
    {"no_sprites", "{\"image\": \"pic.png\"}", "field \"sprites\""},
};

TEST_F(AtlasFiles, MalformedAtlasIsReportedOnceAndGivesNoSprites) {
    for (const BadAtlas& b : kBad) {
        SCOPED_TRACE(b.name);
        Write(b.name, b.json);
        // A new capture for each row keeps the counts from adding up across the table.
        LogCapture log;
        auto atlas = SpriteAtlas::Load(std::string("GUI/") + b.name);
        EXPECT_FALSE(atlas->ok());
        EXPECT_EQ(atlas->Find("any"), nullptr);
        SpriteAtlas::Load(std::string("GUI/") + b.name);  // cached failure: quiet
        EXPECT_EQ(log.Count(b.complaint), 1) << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_EQ(log.Count(std::string(b.name) + ".json"), 1);
    }
}

TEST_F(AtlasFiles, BadSpriteEntriesAreSkippedAndTheRestLoads) {
    // In the 64x32 picture, "good" ends at u = 32 / 64 = 0.5 and v = 32 / 32 = 1. "past_edge"
    // would end at 40 + 32 = 72, beyond the width of 64. "odd_border" has two numbers where "good"
    // has four, so the sprite stays and its border becomes zero.
    Write("mixed", R"({"image": "pic.png", "sprites": [
        {"name": "good", "x": 0, "y": 0, "w": 32, "h": 32, "border": [4, 4, 4, 4]},
        {"name": "past_edge", "x": 40, "y": 0, "w": 32, "h": 32},
        {"name": "no_size", "x": 0, "y": 0},
        {"name": "odd_border", "x": 32, "y": 0, "w": 32, "h": 32, "border": [1, 2]}
    ]})");
    LogCapture log;
    auto atlas = SpriteAtlas::Load("GUI/mixed");
    EXPECT_TRUE(atlas->ok());
    ASSERT_TRUE(atlas->TryFind("good"));
    EXPECT_EQ(atlas->TryFind("good")->uvMax, Vec2(0.5f, 1.0f));
    EXPECT_EQ(atlas->TryFind("past_edge"), nullptr);
    EXPECT_EQ(atlas->TryFind("no_size"), nullptr);
    ASSERT_TRUE(atlas->TryFind("odd_border"));
    EXPECT_EQ(atlas->TryFind("odd_border")->border, Vec4{});
    EXPECT_TRUE(log.Contains("sprites[1]"));
    EXPECT_TRUE(log.Contains("sprites[2]"));
    EXPECT_TRUE(log.Contains("sprites[3].border"));
    // Counted after the lookups, so it also shows that TryFind logs nothing for a name that is
    // absent.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(AtlasFiles, APreparedSheetIsTheOneLoadedAndItsPixelsArriveWhole) {
    // Every texel different, so a half-decoded or shifted picture shows.
    engine::Image picture;
    picture.width = 16;
    picture.height = 8;
    // The first channel counts from 0 to 127, which gives each of the 128 texels its own value.
    for (int i = 0; i < 16 * 8; ++i)
        picture.pixels.insert(picture.pixels.end(), {static_cast<uint8_t>(i), 7, 200, 255});
    WritePng(picture, (root_ / "GUI" / "pattern.png").string());
    Write("pattern", R"({"image": "pattern.png", "sprites": [
        {"name": "all", "x": 0, "y": 0, "w": 16, "h": 8}]})");
    LogCapture log;
    SpriteAtlas::Prepare("GUI/pattern");
    SpriteAtlas::Prepare("GUI/pattern");  // a second request starts nothing new
    auto atlas = SpriteAtlas::Load("GUI/pattern");
    // The same pointer, not merely an equal atlas: the load after a prepare fills the cache like
    // any other.
    EXPECT_EQ(SpriteAtlas::Load("GUI/pattern"), atlas);
    ASSERT_TRUE(atlas->ok());
    SpritePtr all = atlas->TryFind("all");
    ASSERT_TRUE(all);
    // The size is known at once, from the picture's header; drawing waits for the pixels.
    EXPECT_EQ(all->texture->width, 16);
    EXPECT_EQ(all->texture->height, 8);
    EXPECT_EQ(all->uvMax, Vec2(1, 1));
    // The pixels may still be on their way, so comparing them before this wait could read an
    // incomplete buffer.
    all->texture->WaitForPixels();
    EXPECT_EQ(all->texture->pixels, picture.pixels);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
