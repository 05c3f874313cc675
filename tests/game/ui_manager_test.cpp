// The window manager: opening windows by name from the bus, fitting them to the canvas,
// the pop-up bounce, and closing one or all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/anim/tween_engine.h"
#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/ui_system.h"
#include "game/base/event_manager.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/game_flow/audio_manager.h"
#include "game/game_flow/game_components.h"
#include "game/game_flow/popup_base.h"
#include "game/game_flow/ui_manager.h"

namespace fs = std::filesystem;

namespace {

// A window template: a root with a pop-up, and optionally the "BackGround" panel.
std::string WindowJson(const std::string& ownName, bool background, bool rootActive = true) {
    // Nodes form a flat list in which "parent" is an index into it and -1 marks the root. ownName
    // fills both the template's name and its root node's, and may differ from the file name, which
    // is how the mismatch case is made.
    std::string j = R"({"name": ")" + ownName + R"(", "nodes": [
        {"name": ")" +
                    ownName + R"(", "parent": -1, "active": )" + (rootActive ? "true" : "false") +
                    R"(,
         "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 200]}},
                        {"type": "PopupBase"}]})";
    // The panel sits two levels down, under "Frame", so finding it takes more than a look at the
    // root's direct children.
    if (background) {
        j += R"(, {"name": "Frame", "parent": 0, "components": [{"type": "RectTransform"}]},
                 {"name": "BackGround", "parent": 1,
                  "components": [{"type": "RectTransform"}, {"type": "Image"}]})";
    }
    return j + "]}";
}

class UIManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        // Settings kept in memory leave the player's stored ones untouched.
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer and not a
        // literal.
        std::string tmpl = (fs::temp_directory_path() / "pinfall-ui-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        const fs::path assets = fs::path(engine::BuildSourceDir()) / "assets";
        // Links to a few shipped assets let the tests add templates of their own beside them
        // without writing into the source tree.
        fs::create_directory_symlink(assets / "Audios", root / "Audios");
        fs::create_directories(root / "GUI");
        for (const char* f : {"ui.json", "ui.png", "demo_ui.tpl.json"})
            fs::create_symlink(assets / "GUI" / f, root / "GUI" / f);
        Write("shop_ui", WindowJson("shop_ui", true));
        Write("plain_ui", WindowJson("plain_ui", false, false));
        Write("renamed_ui", WindowJson("something_else", true));
        engine::SetAssetRoot(root);
        // Dropped after the root changes, so that a template loaded from another folder under the
        // same name is not used again.
        engine::Resources::ReleaseAll();

        scene.MakeCurrent();
        RegisterGameComponents();
        canvas = scene.CreateObject("Canvas")->AddComponent<engine::ui::Canvas>();
        services = scene.CreateObject("Services");
        services->AddComponent<ResManager>();
        services->AddComponent<EventManager>();
        services->AddComponent<DataManager>();
        services->AddComponent<AudioManager>();
        // Added after the event bus and the canvas, the two things it works with: it listens on
        // the bus and places its windows under the canvas.
        ui = services->AddComponent<UIManager>();
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::ui::SpriteAtlas::ReleaseAll();
        // Removes the links themselves; the shipped files they point to stay.
        fs::remove_all(root);
        engine::InstallSettings(nullptr);
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(root / "GUI" / (name + engine::Resources::kTemplateExtension)) << json;
    }
    // Opens a window through the bus, as game code does, so the subscription is tested along with
    // the opening.
    void Show(const std::string& name) {
        EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {name});
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    size_t CanvasChildren() const { return canvas->transform().childCount(); }

    fs::path root;
    engine::Scene scene;
    engine::ui::Canvas* canvas = nullptr;
    engine::SceneObject* services = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, OpensTheTemplateUnderTheCanvasStretchedOverIt) {
    // A size unlike the template's own 300 by 200, so the final rectangle shows that the window
    // was really stretched.
    engine::ui::UiSystem::Of(scene).SetScreenSize(540, 960);
    Show("shop_ui");
    ASSERT_EQ(ui->m_windows.size(), 1u);
    engine::SceneObject* w = ui->m_windows[0].Get();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name(), "shop_ui");
    EXPECT_EQ(w->transform().parent(), &canvas->transform());
    auto* rect = w->GetComponent<engine::ui::RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta make the rectangle equal to its parent's.
    // The template's sizeDelta has to be overwritten, or the window would come out 300 by 200
    // larger than the canvas.
    EXPECT_EQ(rect->anchorMin, engine::Vec2(0, 0));
    EXPECT_EQ(rect->anchorMax, engine::Vec2(1, 1));
    EXPECT_EQ(rect->sizeDelta, engine::Vec2(0, 0));
    // The screen rectangle is read only after a layout pass, which works it out from the anchors.
    engine::ui::UiSystem::Of(scene).Layout();
    const engine::ui::Rect r = rect->screenRect();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 540, 1e-3f);
    EXPECT_NEAR(r.height, 960, 1e-3f);
}

TEST_F(UIManagerTest, SameNameTwiceGivesTwoAndRemovingTheFirstLeavesTheSecond) {
    Show("shop_ui");
    Show("shop_ui");
    ASSERT_EQ(ui->m_windows.size(), 2u);
    engine::SceneObject* first = ui->m_windows[0].Get();
    engine::SceneObject* second = ui->m_windows[1].Get();
    ASSERT_NE(first, second);
    // The window is named by its object, since two open windows may share a name.
    EventManager::Instance()->Emit(CTEventType::REMOVE_WINDOW, {first});
    // Destroyed objects are given a frame to leave the canvas before its children are counted.
    Frames(1);
    ASSERT_EQ(ui->m_windows.size(), 1u);
    EXPECT_EQ(ui->m_windows[0].Get(), second);
    EXPECT_EQ(CanvasChildren(), 1u);

    // Not (or no longer) in the list, or not an object at all: nothing happens.
    engine::SceneObject* stranger = scene.CreateObject("stranger", &canvas->transform());
    EventManager::Instance()->Emit(CTEventType::REMOVE_WINDOW, {stranger});
    // A text is not an object, so it closes nothing even though a window of that name is open.
    EventManager::Instance()->Emit(CTEventType::REMOVE_WINDOW, {std::string("shop_ui")});
    EventManager::Instance()->Emit(CTEventType::REMOVE_WINDOW, {});
    Frames(1);
    EXPECT_EQ(ui->m_windows.size(), 1u);
    // The stranger is still attached, so a request for an unlisted object must not destroy it.
    EXPECT_TRUE(stranger->transform().parent());
}

TEST_F(UIManagerTest, RemoveAllClosesEveryWindowAndDoesNothingWithNoneOpen) {
    EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
    EXPECT_TRUE(ui->m_windows.empty());
    Show("shop_ui");
    Show("plain_ui");
    Show("shop_ui");
    EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
    // The list must be empty at once, while the objects on the canvas are checked a frame later.
    EXPECT_TRUE(ui->m_windows.empty());
    Frames(1);
    EXPECT_EQ(CanvasChildren(), 0u);
}

TEST_F(UIManagerTest, NamesThatDoNotMatchATemplateOpenNothing) {
    engine::LogCapture log;
    Show("no_such_ui");      // no template
    Show("renamed_ui");      // the template calls itself "something_else"
    Show("../GUI/shop_ui");  // a path, not a name
    EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {42});  // not a name
    EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {});
    EXPECT_TRUE(ui->m_windows.empty());
    // The mismatched template does exist on disk, so this also shows that no half-opened window
    // stays behind.
    EXPECT_EQ(CanvasChildren(), 0u);
    // Two of the five requests lack a text, the number and the empty one. The path is refused with
    // a message of its own.
    EXPECT_EQ(log.Count("SHOW_WINDOW needs a window name"), 2);
    EXPECT_EQ(log.Count("is not a plain name"), 1);
}

TEST_F(UIManagerTest, PopupWithoutBackGroundOpensWithoutBounceAndIsActive) {
    Show("plain_ui");  // saved inactive
    ASSERT_EQ(ui->m_windows.size(), 1u);
    engine::SceneObject* w = ui->m_windows[0].Get();
    // The template is saved inactive, so opening has to switch the window on.
    EXPECT_TRUE(w->activeSelf());
    EXPECT_TRUE(w->GetComponent<PopupBase>()->tweenList.empty());
    EXPECT_EQ(engine::TweenEngine::Of(scene).ActiveSequences(), 0);
}

TEST_F(UIManagerTest, PopupEffectOffSkipsTheBounce) {
    Write("calm_ui", R"({"nodes": [{"name": "calm_ui", "components": [
        {"type": "RectTransform"}, {"type": "PopupBase", "fields": {"isPopUpEffect": false}}]},
        {"name": "BackGround", "parent": 0, "components": [{"type": "RectTransform"}]}]})");
    Show("calm_ui");
    ASSERT_EQ(ui->m_windows.size(), 1u);
    auto* bg = ui->m_windows[0]->transform().Find("BackGround");
    // The bounce starts from scale zero, so a scale of one straight after opening shows that it
    // never began.
    EXPECT_EQ(bg->localScale(), engine::Vec3(1, 1, 1));
}

// The bounce: 0 -> 1.05 (0.2 s) -> 0.95 (0.1 s) -> 1.02 (0.1 s) -> 1 (0.1 s), linear.
TEST_F(UIManagerTest, BackGroundBouncesInOverHalfASecond) {
    Show("shop_ui");
    engine::SceneObject* w = ui->m_windows[0].Get();
    engine::Transform* bg = w->transform().Find("Frame/BackGround");
    ASSERT_TRUE(bg);
    // Already zero before any frame has run, so the panel is not seen at full size for a moment.
    EXPECT_EQ(bg->localScale(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(w->GetComponent<PopupBase>()->tweenList.size(), 1u);
    // Samples lie at the ends and the middles of the steps. At 0.1 s the first step is half done,
    // 1.05 / 2 = 0.525, and at 0.35 s the value is (0.95 + 1.02) / 2 = 0.985. The last row checks
    // that the scale stays at 1 afterwards.
    const struct {
        float t, scale;
    } table[] = {{0.1f, 0.525f}, {0.2f, 1.05f},  {0.25f, 1.0f}, {0.3f, 0.95f}, {0.35f, 0.985f},
                 {0.4f, 1.02f},  {0.45f, 1.01f}, {0.5f, 1.0f},  {0.6f, 1.0f}};
    float played = 0;
    for (const auto& row : table) {
        // Adding 0.05 repeatedly builds up rounding errors. Without the small margin a sum just
        // short of the target could cause one step too many.
        while (played < row.t - 1e-4f) {
            Frames(1, 0.05f);
            played += 0.05f;
        }
        EXPECT_NEAR(bg->localScale().x, row.scale, 1e-3f) << "at " << row.t << " s";
        EXPECT_NEAR(bg->localScale().y, row.scale, 1e-3f) << "at " << row.t << " s";
    }
}

TEST_F(UIManagerTest, ClosingThroughTheButtonPlaysTheClickAndRemovesTheWindow) {
    Show("demo_ui");
    ASSERT_EQ(ui->m_windows.size(), 1u);
    // Forty frames of 1/60 s make about 0.67 s, past the half second of the bounce, so the button
    // has its final size and place when its centre is read.
    Frames(40);  // bounce done, Start has wired the close button
    auto& uiSystem = engine::ui::UiSystem::Of(scene);
    uiSystem.Layout();
    auto* close = ui->m_windows[0]->transform().Find("BackGround/CloseBtn");
    ASSERT_TRUE(close);
    const engine::Vec2 centre =
        close->sceneObject().GetComponent<engine::ui::RectTransform>()->screenRect().center();
    engine::Touch& touch = *scene.GetSystem<engine::Touch>();
    const int finger = touch.InjectDown(centre);
    // Press and release fall into separate frames, as with a real finger. The release then gets
    // two frames, enough for the click to be handled and the window to go.
    Frames(1);
    touch.InjectUp(finger);
    Frames(2);
    EXPECT_TRUE(ui->m_windows.empty());
    EXPECT_EQ(CanvasChildren(), 0u);
    // The sound belongs to the audio manager and not to the window, so it goes on after the window
    // is gone.
    EXPECT_TRUE(AudioManager::Instance()->normalAudioSource->isPlaying());
}

TEST_F(UIManagerTest, UnsubscribesWhenDestroyedAndSurvivesTheBusGoingFirst) {
    // Destroys only the component; the bus on the same object lives on, and its handler lists can
    // be inspected.
    scene.Destroy(ui);
    Frames(1);
    auto& handlers = EventManager::Instance()->dicHandler;
    for (CTEventType type :
         {CTEventType::SHOW_WINDOW, CTEventType::REMOVE_WINDOW, CTEventType::REMOVE_ALL_WINDOW})
        EXPECT_TRUE(handlers[type].empty()) << ToString(type);

    // A second manager whose bus goes away before it does.
    auto* holder = scene.CreateObject("ui2");
    auto* ui2 = holder->AddComponent<UIManager>();
    ASSERT_FALSE(ui2->isDestroying());
    scene.Destroy(services);
    Frames(1);
    // The manager is now torn down with no bus to unsubscribe from, which must neither crash nor
    // bring a new bus into being.
    scene.Destroy(holder);
    Frames(1);
    EXPECT_EQ(EventManager::Existing(), nullptr);
}

}  // namespace
