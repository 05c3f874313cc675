// The weapon shop: the list in shop order, selection and equipping, unlock by gold, random
// unlock, obtain by video, the camera's field of view, and opening after an unlock.
#include <set>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/game_flow/ui_manager.h"
#include "game/ui/shop.h"
#include "game/ui/shop_item.h"
#include "tests/game/screen_fixture.h"

namespace {

// Every test reaches the shop through the running scene, so the window, its cells and the saved
// weapon data are checked together rather than on a component built by hand.
class ShopTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The models' clips too: a clip not found here would stay missing for later tests.
        LinkShipped({"Weapons", "Anim"});
    }
    // Asks for the window by event, steps two frames and then searches the scene. The result can
    // be null, so callers assert on it before going further.
    Shop* Open() {
        Events::Emit(Events::ShowWindow{Cfg::windows::shop});
        Frames(2);
        return scene.FindObjectOfType<Shop>();
    }
    std::vector<int> Listed(Shop* shop) {
        std::vector<int> ids;
        for (auto& w : shop->showWepShops)
            ids.push_back(w.id);
        return ids;
    }
    // Returns the first active child under Weapons, or null when all are inactive; the caller
    // checks for null before reading the name.
    static engine::SceneObject* Model(Shop* shop) {
        for (engine::Transform* c : shop->Weapons->transform().children())
            if (c->sceneObject().activeSelf()) return &c->sceneObject();
        return nullptr;
    }
};

// Eight weapons fill cells 0 to 7, so cells[8] is the spare ninth. With the sign value at "NoSign"
// id 2 drops out and the other ids keep their order.
TEST_F(ShopTest, ListsTheShopOrderAndLeavesTheBowOutWithoutSignIn) {
    Shop* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Listed(shop), (std::vector<int>{3, 1, 4, 5, 7, 8, 2, 6}));
    const auto cells = shop->content->transform().children();
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_FALSE(Shown(&cells[8]->sceneObject())) << "a cell past the list is hidden";
    EXPECT_EQ(shop->currSelectWeaponID, 3) << "the weapon in use";
    shop->OnClose();
    Frames(2);

    // Changed while the shop is closed, so the second Open() builds its list from the new value.
    LoadManager::ABTestDirt[Cfg::Sign] = "NoSign";
    shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Listed(shop), (std::vector<int>{3, 1, 4, 5, 7, 8, 6}));
}

// Selection and equipping are separate: the texts and the model move to weapon 4 while UseWeaponID
// stays at 3.
TEST_F(ShopTest, SelectingALockedWeaponShowsItWithoutEquippingIt) {
    Shop* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->OnSelectItem(4);
    EXPECT_EQ(TextOf(&shop->sceneObject(), "TextDisc"), "Win level 6 to unlock");
    EXPECT_EQ(TextOf(&shop->sceneObject(), "WpNameTxt"), "Crossbow");
    EXPECT_FALSE(Shown(shop->RVBtn.Get()));
    ASSERT_NE(Model(shop), nullptr);
    EXPECT_EQ(Model(shop)->name(), "Weapon_4");
    EXPECT_EQ(DataManager::Instance()->UseWeaponID(), 3);
    // The bar is read 1.1 seconds after the selection. 75 / 80 is a fill of 0.9375, accepted
    // within 0.001.
    Seconds(1.1f);
    auto* speed = shop->SpeedBar->GetComponent<engine::ui::Image>();
    EXPECT_NEAR(speed->fillAmount, 75.0f / 80, 1e-3);  // the crossbow's shoot_speed
}

// Owning a weapon takes two steps with two stored states: gold turns the unlock state from 0 to 1,
// then the finished video turns the obtain state from 0 to 1 and equips it.
TEST_F(ShopTest, UnlockForGoldThenObtainByVideoEquips) {
    DataManager* data = DataManager::Instance();
    data->SetGold(2999);
    Shop* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->OnSelectItem(4);  // assign_price 3000
    shop->OnUnLockHandler();
    EXPECT_EQ(data->GetWeaponUnlockState(4), 0) << "one gold short";
    EXPECT_EQ(data->Gold(), 2999);
    // Exactly the price must be enough: 3000 - 3000 leaves 0, while 2999 changed neither the gold
    // nor the state.
    data->SetGold(3000);
    shop->OnUnLockHandler();
    EXPECT_EQ(data->GetWeaponUnlockState(4), 1);
    EXPECT_EQ(data->Gold(), 0);
    EXPECT_EQ(data->GetWeaponObtainState(4), 0) << "unlocked, not yet owned";
    EXPECT_TRUE(Shown(shop->RVBtn.Get()));
    EXPECT_FALSE(Shown(shop->ImageDescribe.Get()));
    // Cell 2 belongs to weapon 4 because the shop order starts 3, 1, 4.
    auto* item = shop->content->transform().children()[2]->sceneObject().GetComponent<ShopItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ID, 4);
    auto* lock = item->ImageLock->GetComponent<engine::ui::Image>();
    EXPECT_EQ(lock->sprite, "shop_ad");
    shop->OnUnLockHandler();
    EXPECT_EQ(data->Gold(), 0) << "an unlocked weapon is not sold twice";

    int changed = 0;
    // The callback holds a reference to changed, so watch is declared after it and is destroyed
    // first. Events for other weapons are not counted.
    EventSubscription watch(CTEventType::CHANGE_WEAPON, CallBack([&](const EventArgs& a) {
                                if (auto e = Events::ReadChangeWeapon(a); e && e->weaponId == 4)
                                    ++changed;
                            }));
    Frames(1);
    // The click records the placement, and the reward is checked after Finish() has ended the
    // video.
    ButtonOf(shop->RVBtn.Get())->Click();
    ASSERT_FALSE(ads->placements.empty());
    EXPECT_EQ(ads->placements.back(), "Shop_Gun");
    ads->Finish();
    EXPECT_EQ(data->GetWeaponObtainState(4), 1);
    EXPECT_EQ(data->UseWeaponID(), 4);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(Shown(item->ImageMask.Get()));
    EXPECT_EQ(TextOf(&shop->sceneObject(), "TextDisc"), "UNLOCKED");
}

// Comparing the whole set over 200 fixed seeds proves two things: 1 never comes up, and both 4 and
// 7 do. A lone candidate is returned as it is, and an empty list gives 0.
TEST_F(ShopTest, RandomUnlockNeverDrawsTheFirstCandidateOfSeveral) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        engine::SeedGlobalRandom(seed);
        drawn.insert(Shop::DrawRandomUnlock({1, 4, 7}));
    }
    EXPECT_EQ(drawn, (std::set<int>{4, 7}));
    EXPECT_EQ(Shop::DrawRandomUnlock({1}), 1);
    EXPECT_EQ(Shop::DrawRandomUnlock({}), 0);
}

TEST_F(ShopTest, RandomUnlockSpendsTheDrawnPriceAndKeepsTheSelection) {
    DataManager* data = DataManager::Instance();
    Shop* shop = Open();
    ASSERT_NE(shop, nullptr);
    data->SetGold(799);  // below every random price (the cheapest is 800)
    shop->OnRDUnLockHandler();
    EXPECT_EQ(data->Gold(), 799);
    data->SetGold(100000);
    shop->OnRDUnLockHandler();
    int unlocked = 0;
    // Which weapon is drawn is left open, so the 0 or 1 states are summed: a total of 1 means one
    // unlock. Weapon 3 is left out because it is already in use, and 2 has its own check below.
    for (int id : {1, 4, 5, 7, 8, 6})
        unlocked += data->GetWeaponUnlockState(id);
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(data->GetWeaponUnlockState(2), 0) << "the bow is never drawn";
    EXPECT_LT(data->Gold(), 100000);
    EXPECT_EQ(shop->currSelectWeaponID, 3);
}

// The tall 1080 by 2340 screen widens the angle; 1080 by 1920 and the landscape size keep the 60
// passed in.
TEST_F(ShopTest, FieldOfViewAndScrollPosition) {
    EXPECT_NEAR(Shop::FieldOfViewFor(60, 1080, 2340), 71.67f, 0.01f);
    EXPECT_FLOAT_EQ(Shop::FieldOfViewFor(60, 1080, 1920), 60);
    EXPECT_FLOAT_EQ(Shop::FieldOfViewFor(60, 1920, 1080), 60);
    // With 8 entries the position jumps from 1 to 0 between index 5 and 6. An index of -1 gives 1,
    // and 3 of 3, just past the end, gives 0.
    struct Case {
        int index, count;
        float want;
    };
    for (const Case& c :
         {Case{0, 8, 1}, Case{5, 8, 1}, Case{6, 8, 0}, Case{-1, 8, 1}, Case{3, 3, 0}})
        EXPECT_FLOAT_EQ(Shop::ScrollPositionFor(c.index, c.count), c.want)
            << c.index << " of " << c.count;
}

TEST_F(ShopTest, OpensAtTheNextRunAfterAnUnlockOnThePrize) {
    DataManager* data = DataManager::Instance();
    // These values must be in place before EnterLevel(), which is what opens the shop here. Weapon
    // 1 is unlocked but not obtained, hence the video button expected below.
    data->isUnLockedWeapon = true;
    data->PrizeWeaponId = 1;
    data->WriteWeaponUnlockState(1, 1);
    // Starts at -1 so that a missing event can't pass for a 0 (hidden) or a 1 (shown again).
    int shown = -1;
    EventSubscription watch(CTEventType::SHOW_OR_HIDE, CallBack([&](const EventArgs& a) {
                                if (auto e = Events::ReadShowOrHide(a)) shown = e->shown;
                            }));
    Game::Instance()->EnterLevel();
    Frames(2);
    Shop* shop = scene.FindObjectOfType<Shop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->currSelectWeaponID, 1);
    // The prize id is used up by the opening, so it reads 0 afterwards.
    EXPECT_EQ(data->PrizeWeaponId, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(Shown(shop->RVBtn.Get()));
    shop->OnClose();
    Frames(2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scene.FindObjectOfType<Shop>(), nullptr);
    EXPECT_EQ(scene.Find("weaponCamera"), nullptr) << "the 3D view goes with the window";
}

}  // namespace
