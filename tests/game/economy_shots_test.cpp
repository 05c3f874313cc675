// Pictures of the economy windows drawn for real in an offscreen window, kept in the build
// folder (screenshots/economy/) to be looked at: the upgrade panel with its tutorial, the shop
// with an owned and a locked weapon, the sign-in panel and its coin flight, the offline panel
// the gatling offer and the testers' window with a red hint, on a 540x960 and a 1080x2340
// screen.
#include <filesystem>
#include <memory>

#include "engine/core/build_paths.h"
#include "engine/input/touch.h"
#include "engine/platform/settings_service.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/data/save_manager.h"
#include "game/data/util.h"
#include "game/ui/offline.h"
#include "game/ui/pop_manager.h"
#include "game/ui/select_lv.h"
#include "game/ui/shop.h"
#include "game/ui/sign_ui.h"
#include "tests/game/screen_fixture.h"

namespace fs = std::filesystem;

namespace {

class EconomyShots : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The models and their clips (a clip not found here would stay missing for later tests).
        LinkShipped({"Weapons", "Anim"});
        shots = fs::path(engine::BuildBinaryDir()) / "screenshots" / "economy";
        fs::create_directories(shots);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        ScreenTest::TearDown();
    }
    bool Open(int width, int height) {
        engine::WindowSettings ws;
        ws.offscreen = true;
        ws.title = "economy";
        ws.width = width;
        ws.height = height;
        window = engine::Window::Open(ws);
        if (!window) return false;
        window->MakeCurrent();
        renderer = std::make_unique<engine::Renderer>(engine::CreateGlRenderDevice(false));
        const int pw = window->drawableWidth(), ph = window->drawableHeight();
        engine::ui::UiSystem::Of(scene).SetScreenSize(pw, ph);
        scene.GetOrAddSystem<engine::Touch>().SetScreenSize(pw, ph);
        return true;
    }
    // Renders the scene and its interface and writes the frame.
    void Shot(const char* name) {
        window->MakeCurrent();
        auto& ui = engine::ui::UiSystem::Of(scene);
        overlay.Clear();
        ui.BuildDrawList(overlay);
        renderer->Render(scene, window->drawableWidth(), window->drawableHeight(), &overlay);
        const fs::path file = shots / name;
        EXPECT_TRUE(renderer->CaptureToPng(file)) << file;
        window->SwapBuffers();
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    void RenderedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            window->MakeCurrent();
            overlay.Clear();
            engine::ui::UiSystem::Of(scene).BuildDrawList(overlay);
            renderer->Render(scene, window->drawableWidth(), window->drawableHeight(), &overlay);
            window->SwapBuffers();
        }
    }

    fs::path shots;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::DrawList2D overlay;
};

TEST_F(EconomyShots, UpgradePanelAndShop) {
    for (auto [w, h, tag] :
         {std::tuple{540, 960, "540x960"}, std::tuple{1080, 2340, "1080x2340"}}) {
        if (!window && !Open(w, h)) GTEST_SKIP() << "no GL context on this machine";
        // Signed in today: the sign-in panel waits for its own picture.
        engine::Settings().SetString(
            SaveKeys::SIGNDATE, std::to_string(PopManager::LocalSeconds(Util::GetTimeStamps())));
        PopManager::Instance()->Dispose();
        DataManager* data = DataManager::Instance();
        data->SetGold(2500);
        UserModel::Instance()->SetLevelId(5);
        data->WriteWeaponUnlockState(1, 1);
        data->WriteWeaponObtainState(1, 1);
        data->WriteWeaponUnlockState(4, 1);
        Game::Instance()->EnterLevel();
        RenderedFrames(40);
        Shot((std::string("upgrade_") + tag + ".png").c_str());
        Events::Emit(Events::ShowOrHide{false});
        Events::Emit(Events::ShowWindow{Cfg::windows::shop});
        RenderedFrames(70);
        Shot((std::string("shop_owned_") + tag + ".png").c_str());
        Shop* shop = scene.FindObjectOfType<Shop>();
        ASSERT_NE(shop, nullptr);
        shop->OnSelectItem(5);
        RenderedFrames(70);
        Shot((std::string("shop_locked_") + tag + ".png").c_str());
        shop->OnClose();
        Frames(2);

        // The sign-in panel at level 3 on day 3, then its coins on their way to the counter.
        engine::Settings().SetString(SaveKeys::SIGNDATE, "");
        engine::Settings().SetInt(SaveKeys::SIGNDAY, 2);
        PopManager::Instance()->Dispose();
        PopManager::Instance()->Init();
        UserModel::Instance()->SetLevelId(2);
        Game::Instance()->EnterLevel();
        RenderedFrames(10);
        Shot((std::string("sign_in_") + tag + ".png").c_str());
        SignUI* sign = scene.FindObjectOfType<SignUI>();
        ASSERT_NE(sign, nullptr);
        ButtonOf(sign->btnGet.Get())->Click();
        RenderedFrames(24);
        Shot((std::string("coin_flight_") + tag + ".png").c_str());
        RenderedFrames(60);

        // Back after two hours away.
        engine::Settings().SetString(SaveKeys::LASTONLINETIME,
                                     std::to_string(Util::GetTimeStamps() - 7200));
        PopManager::Instance()->Dispose();
        PopManager::Instance()->Init();
        PopManager::Instance()->CheckPopView();
        RenderedFrames(10);
        Shot((std::string("offline_") + tag + ".png").c_str());
        ASSERT_NE(scene.FindObjectOfType<Offline>(), nullptr);
        scene.Destroy(&scene.FindObjectOfType<Offline>()->sceneObject());

        // The gatling offer of the tenth levels, its decline popped in.
        Cfg::ABTestDefault_value = "311112";
        UserModel::Instance()->SetLevelId(9);
        Game::Instance()->EnterLevel();
        RenderedFrames(180);
        Shot((std::string("weapon_offer_") + tag + ".png").c_str());
        Cfg::ABTestDefault_value = "311111";
        Events::Signal<CTEventType::REMOVE_ALL_WINDOW>();
        Frames(2);

        // The testers' window refusing a level that is not a number.
        Events::Emit(Events::ShowWindow{Cfg::windows::select_lv});
        RenderedFrames(3);
        SelectLv* select = scene.FindObjectOfType<SelectLv>();
        ASSERT_NE(select, nullptr);
        select->inputFieldLv->SetText("twelve");
        select->inputFieldGold->Focus();
        select->inputFieldGold->Type("500");
        ButtonOf(select->SureLvBtn.Get())->Click();
        RenderedFrames(20);
        Shot((std::string("select_lv_red_hint_") + tag + ".png").c_str());
        Events::Signal<CTEventType::REMOVE_ALL_WINDOW>();
        Frames(2);
        renderer.reset();
        window.reset();
    }
}

}  // namespace
