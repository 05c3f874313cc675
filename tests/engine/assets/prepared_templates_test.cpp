// Templates prepared on a worker thread: loads take them, releases keep them, and an
// asynchronous load of one still completes on the next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty asset folder of its own, so it can write, change and leave out template
// files freely.
class PreparedTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pinfall-prep-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so it needs a writable buffer rather than a
        // literal.
        root = mkdtemp(tmpl.data());
        SetAssetRoot(root);
        // The template cache is shared by the whole process, so results from an earlier test must
        // go before this one loads.
        Resources::ReleaseAll();
    }
    void TearDown() override {
        Resources::ReleaseAll();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& name) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + Resources::kTemplateExtension))
            << R"({"nodes": [{"name": ")" << name << R"("}]})";
    }
    // Loads synchronously and turns a failed load into "(none)", so a test can compare plain
    // strings.
    std::string NameOf(const std::string& path) {
        TemplatePtr t = Resources::LoadTemplate(path);
        return t ? t->name() : "(none)";
    }
    fs::path root;
    Scene scene;
};

TEST_F(PreparedTemplates, LoadsTakeThePreparedParseUntilEverythingIsReleased) {
    Write("Groups/A", "first");
    LogCapture log;
    // One path is listed twice and one has no file; neither may cause an extra log line.
    Resources::Prepare({"Groups/A", "Groups/Missing", "Groups/A"});
    EXPECT_TRUE(Resources::IsPrepared("Groups/A"));
    EXPECT_EQ(NameOf("Groups/A"), "first");  // waits for the worker if it must
    EXPECT_EQ(NameOf("Groups/Missing"), "(none)");
    ASSERT_EQ(log.Lines().size(), 1u) << "the missing file is reported once";
    EXPECT_TRUE(log.Contains("Missing"));

    // The file changes: a release keeps the prepared template, forgetting everything does not.
    Write("Groups/A", "second");
    // After the release the name is still "first" although the file says "second", so the load
    // took the prepared parse and not the disk.
    Resources::Release("Groups/A");
    EXPECT_EQ(NameOf("Groups/A"), "first");
    TemplatePtr async;
    bool called = false;
    Resources::LoadTemplateAsync(scene, "Groups/A", [&](TemplatePtr t) {
        called = true;
        async = t;
    });
    EXPECT_FALSE(called) << "a prepared template is still delivered in the next frame";
    scene.Frame(1.0f / 60);
    ASSERT_TRUE(called);
    ASSERT_TRUE(async);
    EXPECT_EQ(async->name(), "first");

    // Forgets prepared templates as well, so the next load has to read the changed file.
    Resources::ReleaseAll();
    EXPECT_FALSE(Resources::IsPrepared("Groups/A"));
    EXPECT_EQ(NameOf("Groups/A"), "second");
}

TEST_F(PreparedTemplates, PreparingACachedTemplateReadsNothingAgain) {
    Write("Enemys/Soldier", "cached");
    EXPECT_EQ(NameOf("Enemys/Soldier"), "cached");
    Resources::Prepare({"Enemys/Soldier"});
    // The load above already cached it, so Prepare has nothing to do and doesn't mark it.
    EXPECT_FALSE(Resources::IsPrepared("Enemys/Soldier"));
    Write("Enemys/Soldier", "changed");
    EXPECT_EQ(NameOf("Enemys/Soldier"), "cached");
}

}  // namespace
