// Malformed and self-including templates: one log line naming the file, node and field, and
// the object skipped or a plain node in place of the include. Never a throw or a stack
// overflow.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets its own asset folder, and the asset root set before the test is put back
// afterwards.
class TemplateErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pinfall-tpl-errors-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        // Has to be read before the new root is set, or TearDown would restore the folder it is
        // about to delete.
        previous = AssetRoot();
        SetAssetRoot(root);
        Resources::ReleaseAll();
    }
    void TearDown() override {
        // The cached templates go first, then the root is restored, and only then is the folder
        // removed, so the root never names a deleted folder.
        Resources::ReleaseAll();
        SetAssetRoot(previous);
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + Resources::kTemplateExtension)) << text;
    }
    fs::path root, previous;
    Scene scene;
};

TEST_F(TemplateErrorsTest, WrongTypesAndRangesAreRejectedWithFileNodeAndField) {
    // The expected parts are looked for separately, so a message can be reworded as long as it
    // still names the node and the field.
    struct Case {
        const char* text;
        std::vector<const char*> expected;  // parts of the one log line
    };
    // The cases go from wrong types to values out of range. The parent 2000000000000 and the layer
    // 99999999999 don't fit in 32 bits and must not be cut down to something valid. 1e309 is
    // beyond a double, so the parser itself rejects it, and the last text simply breaks off.
    const Case cases[] = {
        {R"({"nodes": [{"name": 5}]})", {"node 0", "\"name\""}},
        {R"({"nodes": [{"name": "a"}, {"name": true, "parent": 0}]})", {"node 1", "\"name\""}},
        {R"({"name": 1, "nodes": [{"name": "a"}]})", {"\"name\""}},
        {R"({"nodes": [{"name": "a"}, {"name": "b", "parent": "zero"}]})",
         {"node 1", "\"parent\"", "\"zero\""}},
        {R"({"nodes": [{"name": "a"}, {"name": "b", "parent": 2000000000000}]})",
         {"node 1", "\"parent\""}},
        {R"({"nodes": [{"name": "a", "layer": 99999999999}]})", {"node 0", "\"layer\""}},
        {R"({"nodes": [{"name": "a", "position": [1e309, 0, 0]}]})",
         {"out_of_range", "nodes[0].position"}},
        {R"({"nodes": [{"name": "a",)", {"parse_error"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a path of its own, because a failed load is remembered and would answer
        // for the next case without reading its file.
        const std::string path = "Bad/T" + std::to_string(n++);
        Write(path, c.text);
        LogCapture log;
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr);
        // Exactly one line, so a failure is not reported again by an outer layer.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0];
        EXPECT_NE(line.find(path), std::string::npos) << line;
        for (const char* part : c.expected)
            EXPECT_NE(line.find(part), std::string::npos) << "missing " << part << " in " << line;
    }
}

TEST_F(TemplateErrorsTest, SelfIncludingTemplatesBuildAPlainNodeInsteadWithOneLine) {
    Write("Loop/Self", R"({"nodes": [{"name": "Self"}, {"name": "again", "parent": 0,
                                     "template": "Loop/Self"}]})");
    // A includes B and B includes A, so the loop only shows after two steps. A check that compares
    // a template with its direct parent alone would miss it.
    Write("Loop/A",
          R"({"nodes": [{"name": "A"}, {"name": "b", "parent": 0, "template": "Loop/B"}]})");
    Write("Loop/B",
          R"({"nodes": [{"name": "B"}, {"name": "a", "parent": 0, "template": "Loop/A"}]})");
    for (const char* path : {"Loop/Self", "Loop/A"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        TemplatePtr t = Resources::LoadTemplate(path);
        ASSERT_TRUE(t);
        // Includes are followed while building, so the loading above succeeds and the loop is met
        // here. The second build must not log it again.
        SceneObject* first = t->Instantiate(scene);
        t->Instantiate(scene);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(log.Count("includes itself"), 1) << "one line, however often it is built";
        const auto check = Resources::CheckTemplate(path);
        // CheckTemplate hands back the problem as text, and an empty result means that none was
        // found.
        ASSERT_TRUE(check.has_value());
        EXPECT_NE(check->find("includes itself"), std::string::npos) << *check;
        EXPECT_NE(check->find("field \"template\""), std::string::npos) << *check;
    }
    // The include that would loop is an empty node of its own name.
    SceneObject* self = Resources::LoadTemplate("Loop/Self")->Instantiate(scene);
    // The root has the one child "again", and that child is empty because the include was not
    // followed.
    ASSERT_EQ(self->transform().childCount(), 1u);
    EXPECT_EQ(self->transform().GetChild(0)->sceneObject().name(), "again");
    EXPECT_EQ(self->transform().GetChild(0)->childCount(), 0u);
}

TEST_F(TemplateErrorsTest, NestingStopsAtTheLimit) {
    // Chain_0 includes Chain_1 and so on, well past the limit.
    const size_t length = Template::kMaxNesting + 4;
    // Each file holds a root and, except for the last, a child "next" that includes the following
    // file.
    for (size_t i = 0; i < length; ++i) {
        std::string nodes = R"({"name": "c)" + std::to_string(i) + R"("})";
        if (i + 1 < length)
            nodes += R"(, {"name": "next", "parent": 0, "template": "Chain/C)" +
                     std::to_string(i + 1) + R"("})";
        Write("Chain/C" + std::to_string(i), "{\"nodes\": [" + nodes + "]}");
    }
    LogCapture log;
    // This local root is a scene object and hides the fixture's folder path of the same name.
    SceneObject* root = Resources::LoadTemplate("Chain/C0")->Instantiate(scene);
    size_t depth = 1;
    // Follows the first child downwards and counts levels, starting at 1 for the root itself.
    for (Transform* t = &root->transform(); t->childCount() > 0; t = t->GetChild(0))
        ++depth;
    // The root plus kMaxNesting levels below it. The chain has files for more, so it was the limit
    // that stopped it and not the end of the files.
    EXPECT_EQ(depth, Template::kMaxNesting + 1) << "the last include is a plain node";
    EXPECT_EQ(log.Count("nests deeper than"), 1);
    const auto check = Resources::CheckTemplate("Chain/C0");
    ASSERT_TRUE(check.has_value());
    EXPECT_NE(check->find("nests deeper than"), std::string::npos) << *check;

    // A chain within the limit is sound.
    EXPECT_FALSE(Resources::CheckTemplate("Chain/C" + std::to_string(length - 3)).has_value());
    // A template that can't be found counts as a problem too, so an empty result also means that
    // the file exists.
    EXPECT_TRUE(Resources::CheckTemplate("Chain/Missing").has_value());
}

}  // namespace
