/*
 * Writes material descriptions and textures into a scratch asset folder and loads them through the
 * two libraries, checking the parsed fields, the sharing of loaded objects and the log lines for
 * bad input. Both libraries and the asset root are global state, so the fixture resets them around
 * each test.
 */
#include "engine/render/material_library.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/material_state.h"
#include "engine/render/texture_library.h"

using namespace engine;

namespace {

// Gives each test its own asset root and empty libraries. Without the clearing, a material or a
// remembered failure from one test could answer a load in the next.
class MaterialLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parameterised test names contain a slash, as in "TestName/Missing", which simply becomes
        // one more folder level.
        root_ = std::filesystem::path(engine::BuildBinaryDir()) / "render_test_assets" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would otherwise stand in for ones a test expects to be
        // missing.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Materials");
        std::filesystem::create_directories(root_ / "Textures");
        previousRoot_ = AssetRoot();
        SetAssetRoot(root_);
        MaterialLibrary::Clear();
        TextureLibrary::Clear();
    }
    void TearDown() override {
        MaterialLibrary::Clear();
        TextureLibrary::Clear();
        SetAssetRoot(previousRoot_);
    }
    // The stream is a temporary that closes before the function returns, so a Load right after it
    // reads the whole text. The folder must exist already; SetUp makes Materials and Textures.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    std::filesystem::path root_, previousRoot_;
};

bool IsMagenta(const Color& c) {
    return c.r > 0.9f && c.b > 0.9f && c.g < 0.1f;
}

}  // namespace

TEST_F(MaterialLibraryTest, ReadsEveryFieldOfADescription) {
    Write("Materials/Lamp.json", R"({
        "shader": "Unlit", "color": [0.9, 0.4, 0.2], "texture": "Textures/Glow",
        "floats": {"_Cutoff": 0.3, "_Mode": 1}, "colors": {"_EmissionColor": [1, 0.6, 0, 1]},
        "keywords": ["_ALPHATEST_ON"], "tags": {"RenderType": "TransparentCutout"},
        "renderQueue": 2450})");
    LogCapture log;
    MaterialPtr m = MaterialLibrary::Load("Materials/Lamp");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m->name, "Lamp");
    EXPECT_EQ(m->shader, "Unlit");
    // The file gives three numbers, so the alpha of 1 is filled in.
    EXPECT_EQ(m->color(), (Color{0.9f, 0.4f, 0.2f, 1}));
    EXPECT_EQ(m->texture, "Textures/Glow");
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.3f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), (Color{1, 0.6f, 0, 1}));
    EXPECT_TRUE(m->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(m->GetTag("RenderType"), "TransparentCutout");
    EXPECT_EQ(m->renderQueue, 2450);
}

TEST_F(MaterialLibraryTest, LoadsOncePerPathAndIgnoresTheMatSuffix) {
    Write("Materials/Wall.json", R"({"color": [0.5, 0.5, 0.6, 1]})");
    MaterialPtr a = MaterialLibrary::Load("Materials/Wall");
    // Compares pointers: the path with either suffix must lead to the same material object, not to
    // an equal copy.
    EXPECT_EQ(MaterialLibrary::Load("Materials/Wall.mat"), a);
    EXPECT_EQ(MaterialLibrary::Load("Materials/Wall.json"), a);
    EXPECT_EQ(MaterialLibrary::PathOf(a.get()), "Materials/Wall");
    // Edits to the shared material are seen by every holder, and survive a reload.
    a->SetColor(Color::Black());
    // The file still says grey, so black shows that the load came from the library and did not
    // read the file again.
    EXPECT_EQ(MaterialLibrary::Load("Materials/Wall")->color(), Color::Black());
}

// One row of the table below. The label becomes part of the test's name, and logPart is text the
// log line must contain.
struct BadFileCase {
    const char* label;
    const char* text;  // null: no file at all
    const char* logPart;
};

class MaterialLibraryBadInput : public MaterialLibraryTest,
                                public ::testing::WithParamInterface<BadFileCase> {};

// Loads the same path twice and expects one line, so the fallback has to be remembered as well, or
// a broken file would fill the log.
TEST_P(MaterialLibraryBadInput, LogsOnceNamingTheProblemAndDrawsAPlainDefault) {
    const BadFileCase& c = GetParam();
    if (c.text) Write("Materials/Broken.json", c.text);
    LogCapture log;
    MaterialPtr m = MaterialLibrary::Load("Materials/Broken");
    MaterialLibrary::Load("Materials/Broken");
    // Stops here if the count is wrong, since the checks below read the first line.
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_NE(log.Lines()[0].find("Materials/Broken.json"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.logPart), std::string::npos) << log.Lines()[0];
    ASSERT_TRUE(m);
    EXPECT_FALSE(IsMagenta(m->color()));
    EXPECT_EQ(m->shader, "Standard");
    EXPECT_EQ(RenderQueueOf(*m), kQueueGeometry);
}

// The first three cases fail as a whole file, the others in one field. A nested field is reported
// with its parent, as "floats._ZWrite", and 2000.5 is refused because a queue must be a whole
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialLibraryBadInput,
    ::testing::Values(BadFileCase{"Missing", nullptr, "missing"},
                      BadFileCase{"NotJson", "{\"color\": [1, 0", "not valid JSON"},
                      BadFileCase{"NotAnObject", "[1, 2, 3]", "not a JSON object"},
                      BadFileCase{"BadColour", R"({"color": "red"})", "\"color\""},
                      BadFileCase{"BadQueue", R"({"renderQueue": 2000.5})", "\"renderQueue\""},
                      BadFileCase{"BadFloat", R"({"floats": {"_ZWrite": "yes"}})",
                                  "\"floats._ZWrite\""}),
    [](const auto& info) { return std::string(info.param.label); });

// Fields are judged one by one: a number for the shader costs one log line and leaves the default
// "Standard", while the colour beside it is kept.
TEST_F(MaterialLibraryTest, AGoodFieldSurvivesABadNeighbour) {
    Write("Materials/Half.json", R"({"color": [0.2, 0.3, 0.4], "shader": 7})");
    LogCapture log;
    MaterialPtr m = MaterialLibrary::Load("Materials/Half");
    EXPECT_EQ(log.Count("\"shader\""), 1);
    EXPECT_EQ(m->color(), (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(m->shader, "Standard");
}

// There is no file behind this path, so the material can only come from the registration.
TEST_F(MaterialLibraryTest, RegisteredMaterialsLoadByPath) {
    auto m = std::make_shared<Material>("Made");
    MaterialLibrary::Register("Materials/Made", m);
    EXPECT_EQ(MaterialLibrary::Load("Materials/Made"), m);
    EXPECT_TRUE(MaterialLibrary::IsLoaded("Materials/Made.mat"));
}

TEST_F(MaterialLibraryTest, TexturesDecodeOnceAndMissingOnesLogOnce) {
    Image red;
    red.width = red.height = 2;
    // 2 x 2 pixels of four bytes start as transparent black; the loop then sets red and alpha in
    // each.
    red.pixels.assign(16, 0);
    for (int i = 0; i < 4; ++i) {
        red.pixels[i * 4] = 255;
        red.pixels[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(WritePng(red, root_ / "Textures/Red.png"));
    ImagePtr t = TextureLibrary::Load("Textures/Red");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->pixels[0], 255);
    EXPECT_EQ(TextureLibrary::Load("Textures/Red"), t);

    LogCapture log;
    // The second miss must stay silent, so a texture asked for again and again does not flood the
    // log.
    EXPECT_EQ(TextureLibrary::Load("Textures/Nope"), nullptr);
    EXPECT_EQ(TextureLibrary::Load("Textures/Nope"), nullptr);
    EXPECT_EQ(log.Count("Textures/Nope.png"), 1);

    Material m;
    m.texture = "Textures/Red";
    // With just a path set, the texture comes from the library and is the object loaded above. An
    // image set directly in mainTexture then wins over the path, even an empty one.
    EXPECT_EQ(TextureOf(m), t);
    m.mainTexture = std::make_shared<Image>();
    EXPECT_EQ(TextureOf(m), m.mainTexture);
}
