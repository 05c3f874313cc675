// Interface services: sprites out of sheets, the pointer hit test, the loading caption.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/base/res_manager.h"
#include "game/data/util.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"

namespace fs = std::filesystem;

namespace {

// --- Sprites -------------------------------------------------------------------------------

class SpriteLookupTest : public ::testing::Test {
protected:
    // Builds a temporary asset root that holds symbolic links to just ui.json and ui.png, so a
    // test can make the sheet vanish without touching the shipped assets. The scene and its
    // ResManager are created only after the root points there.
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        // mkdtemp overwrites the six X's in place, so it needs a writable named string rather than
        // a literal.
        std::string tmpl = (fs::temp_directory_path() / "pinfall-sprites-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        fs::create_directories(root / "GUI");
        for (const char* f : {"ui.json", "ui.png"})
            fs::create_symlink(fs::path(engine::BuildSourceDir()) / "assets/GUI" / f,
                               root / "GUI" / f);
        engine::SetAssetRoot(root);
        // Sheets cached by an earlier test must not answer for this root.
        engine::ui::SpriteAtlas::ReleaseAll();
        scene.MakeCurrent();
        res = scene.CreateObject("res")->AddComponent<ResManager>();
    }
    void TearDown() override {
        engine::ui::SpriteAtlas::ReleaseAll();
        // remove_all deletes a symbolic link itself and does not follow it, so the files in the
        // source directory survive.
        fs::remove_all(root);
    }
    // The text has to match to the letter, because one test compares whole log lines. "coin" gives
    // "No elves named coinwere found in the atlas".
    static std::string Warning(const std::string& name) {
        return "No elves named " + name + "were found in the atlas";
    }
    fs::path root;
    engine::Scene scene;
    ResManager* res = nullptr;
};

TEST_F(SpriteLookupTest, LoadedSheetServesItsSpritesWithoutReadingItAgain) {
    engine::ui::SpritePtr coin = res->LoadSprite("GUI/ui", "coin", false);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name, "coin");
    // The rest of the test relies on this record, so a missing entry stops it here.
    ASSERT_EQ(res->m_atlasDic.count("GUI/ui"), 1u);

    // With the files gone and the engine's cache dropped, only the recorded sheet can answer.
    fs::remove_all(root / "GUI");
    engine::ui::SpriteAtlas::ReleaseAll();
    engine::LogCapture log;
    // This compares pointers, so the very same sprite object must come back, not an equal copy.
    EXPECT_EQ(res->LoadSprite("GUI/ui", "coin", true), coin);
    EXPECT_EQ(res->LoadSprite("GUI/ui", "no_such_icon", false), nullptr);
    // Comparing the full list also proves that the successful "coin" lookup logged nothing and
    // that no failed read of the deleted sheet was reported.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{Warning("no_such_icon")});
    EXPECT_EQ(res->LoadSprite("GUI/ui", "no_such_icon", false), nullptr);
    EXPECT_EQ(log.Count(Warning("no_such_icon")), 2) << "one warning per call";
}

// Two kinds of message are counted apart: the sprite warning comes with both calls, the sheet
// failure only with the first, because the empty entry then stands in for the sheet.
TEST_F(SpriteLookupTest, MissingSheetIsRecordedEmptyAndReportedOnce) {
    engine::LogCapture log;
    EXPECT_EQ(res->LoadSprite("GUI/absent", "coin", false), nullptr);
    EXPECT_EQ(res->LoadSprite("GUI/absent", "coin", false), nullptr);
    EXPECT_EQ(log.Count(Warning("coin")), 2);
    // The sprite warning does not mention the sheet path, so it cannot add to this count.
    EXPECT_EQ(log.Count("GUI/absent"), 1) << "the sheet's own failure is logged once";
    // at() throws when the key is absent, so this checks that the entry exists as well as that it
    // is empty.
    EXPECT_TRUE(res->m_atlasDic.at("GUI/absent").empty());
}

TEST_F(SpriteLookupTest, AtlasLookupTakesTheFirstSpriteOfTheName) {
    // x serves as a tag that tells two sprites of the same name apart.
    auto make = [](std::string name, float x) {
        auto s = std::make_shared<engine::ui::Sprite>();
        s->name = std::move(name);
        s->x = x;
        return engine::ui::SpritePtr(s);
    };
    // The leading null must be stepped over, and "a" occurs twice, with x 1 and x 3, so a result
    // of 1 proves that the earlier one wins.
    const std::vector<engine::ui::SpritePtr> atlas = {nullptr, make("a", 1), make("b", 2),
                                                      make("a", 3)};
    EXPECT_EQ(ResManager::SpriteAtlas(atlas, "a")->x, 1);
    EXPECT_EQ(ResManager::SpriteAtlas(atlas, "b")->x, 2);
    engine::LogCapture log;
    EXPECT_EQ(ResManager::SpriteAtlas({}, "a"), nullptr);
    EXPECT_EQ(log.Count(Warning("a")), 1);
}

// --- Pointer hit test ----------------------------------------------------------------------

using engine::ui::Image;

// Lays out four images with known pixel rectangles and asks Util::ClickUI what lies under an
// injected finger. Label is a child of Button, while Backdrop, Button and Ghost sit directly on
// the canvas.
class ClickUITest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.MakeCurrent();
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::ui::Canvas>();
        // A 1080x1920 window: canvas units are pixels.
        backdrop = Box("Backdrop", &canvas->transform(), 0, 0, 1080, 600);
        // Covers x 100 to 500 and y 1000 to 1200, clear of the backdrop, which ends at y 600.
        button = Box("Button", &canvas->transform(), 100, 1000, 400, 200);
        button->AddComponent<engine::ui::Button>();
        // The position is relative to the button, so on screen the label covers x 150 to 250 and y
        // 1050 to 1150.
        label = Box("Label", &button->transform(), 50, 50, 100, 100);
        engine::SceneObject* ghost = Box("Ghost", &canvas->transform(), 600, 1000, 200, 200);
        ghost->GetComponent<Image>()->raycastTarget = false;
    }
    // With anchors and pivot all at (0, 0), the position is the offset from the parent's origin
    // corner and sizeDelta is the plain size.
    engine::SceneObject* Box(const char* name, engine::Transform* parent, float x, float y, float w,
                             float h) {
        engine::SceneObject* o = scene.CreateObject(name, parent);
        auto& rt = engine::ui::EnsureRectTransform(*o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.pivot = {0, 0};
        rt.sizeDelta = {w, h};
        rt.SetAnchoredPosition({x, y});
        o->AddComponent<Image>();
        return o;
    }
    // The hit is read while the finger is still down, after one frame has processed the press. The
    // release gets its own frame so the next call starts with no finger on the screen.
    engine::SceneObject* ClickAt(engine::Vec2 p) {
        const int finger = touch.InjectDown(p);
        scene.Frame(1.0f / 60);
        engine::SceneObject* hit = Util::ClickUI();
        touch.InjectUp(finger);
        scene.Frame(1.0f / 60);
        return hit;
    }

public:
    // These members are public because a test body, being a derived class, may not form
    // &ClickUITest::button from a protected member. scene must stay declared before ui and touch,
    // whose initializers use it.
    engine::Scene scene;
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(scene);
    engine::Touch& touch = *scene.GetSystem<engine::Touch>();
    engine::SceneObject* backdrop = nullptr;
    engine::SceneObject* button = nullptr;
    engine::SceneObject* label = nullptr;
};

// (200, 1100) falls on the label, which has no Button of its own, so the search climbs to its
// parent. (450, 1150) is right of the label but still on the button. (500, 300) meets only the
// backdrop, which has no handler above it and is returned itself.
TEST_F(ClickUITest, ReturnsTheNearestPointerHandlerOrTheHitItself) {
    const struct {
        const char* where;
        engine::Vec2 at;
        engine::SceneObject* ClickUITest::*expected;
    } cases[] = {
        {"on the button's label", {200, 1100}, &ClickUITest::button},
        {"on the button itself", {450, 1150}, &ClickUITest::button},
        {"on a plain image", {500, 300}, &ClickUITest::backdrop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickAt(c.at), this->*c.expected) << c.where;
    // The point is inside Ghost's rectangle, x 600 to 800 and y 1000 to 1200, with no other image
    // behind it.
    EXPECT_EQ(ClickAt({700, 1100}), nullptr) << "a graphic that takes no hits";
    EXPECT_EQ(ClickAt({900, 1800}), nullptr) << "empty screen";
}

TEST_F(ClickUITest, NoPointerMeansNoElement) {
    EXPECT_EQ(Util::ClickUI(), nullptr);
}

TEST(FindFirstRaycastTest, SkipsHitsWhoseObjectIsGone) {
    engine::Scene scene;
    engine::SceneObject* gone = scene.CreateObject("gone");
    engine::SceneObject* live = scene.CreateObject("live");
    engine::ui::RaycastHit a, b;
    a.object = gone;
    b.object = live;
    b.depth = 1;
    // The hit in a now refers to a destroyed object, although it comes first in the list.
    scene.DestroyImmediate(gone);
    EXPECT_EQ(Util::FindFirstRaycast({a, b}).object.Get(), live);
    // With no live hit the result is still a RaycastHit, one whose object is null, so a caller has
    // to test the object.
    EXPECT_EQ(Util::FindFirstRaycast({a}).object.Get(), nullptr);
    EXPECT_EQ(Util::FindFirstRaycast({}).object.Get(), nullptr);
}

// --- Loading caption -----------------------------------------------------------------------

TEST(LoadingCaptionTest, CaptionCyclesAsTheSecondsPass) {
    SceneSingletonRegistry::ResetAll();
    LoadManager::ResetForTests();
    engine::PublisherSdk::Instance().Reset();
    engine::SetAssetRoot(fs::path(engine::BuildSourceDir()) / "assets");
    engine::Scene scene;
    scene.MakeCurrent();
    Scenes::RegisterAll(scene);
    scene.LoadScene(Scenes::kLoading);
    scene.Frame(1.0f / 60);  // the load happens at the frame
    engine::SceneObject* label = scene.Find("Canvas/CaptionBack/LoadText");
    ASSERT_TRUE(label);
    auto* text = label->GetComponent<engine::ui::Text>();
    ASSERT_TRUE(text);
    // The SDK never reports ready here (nobody pumps it), so the scene stays and cycles.
    std::vector<std::string> shown;
    // Sixty frames of 1/60 s make one second per sample. The captions repeat after four, so the
    // fifth sample is needed to show the wrap back to "LOADING.".
    for (int second = 0; second < 5; ++second) {
        for (int i = 0; i < 60; ++i)
            scene.Frame(1.0f / 60);
        shown.push_back(text->text);
    }
    EXPECT_EQ(scene.activeSceneName(), Scenes::kLoading);
    EXPECT_EQ(shown, (std::vector<std::string>{"LOADING.", "LOADING..", "LOADING...", "LOADING",
                                               "LOADING."}));
    scene.Quit();
}

}  // namespace
