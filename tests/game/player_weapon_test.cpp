// The weapon in hand: changes, attributes, the gatling's ammunition and the bow's event.
#include <gtest/gtest.h>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/base/common.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/spinner.h"
#include "tests/game/player_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Apart from the static type lookup, these tests build a player through the fixture with a saved
// weapon id, then drive it with bus events, direct Shoot calls or simulated frames. The results
// are read from the player's public weapon and aim state, the game's bullet list and the child
// objects of the model. Expected intervals and speeds are computed from the weapon row and the
// skill level, so a rebalanced table does not break them. Gatling ammunition is set before
// MakePlayer, and the player then comes up holding weapon 1000 instead of the saved one.
class PlayerWeaponTest : public PlayerFixture {};

TEST_F(PlayerWeaponTest, WeaponInHandTakesItsRowAndSkillsAndAChangeToItIsANoOp) {
    Player* p = MakePlayer(3);
    ASSERT_EQ(p->weapon.currUseWeaponId, 3);
    DataManager* data = DataManager::Instance();
    const Table::WepShopCfg* row = data->GetWeaponInfo(3);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(
        p->weapon.shootInterval,
        Economy::ShootInterval(*row, data->GetWeaponSpeedInfo(data->WeaponSpeedSkillLevelId())));
    EXPECT_FLOAT_EQ(
        p->weapon.shootSpeed,
        Economy::BulletSpeed(*row, data->GetWeaponPowerInfo(data->WeaponPowerSkillLevelId())));
    engine::Transform* gun = p->transform().Find("gun");
    ASSERT_EQ(gun->childCount(), 1u);
    // The address is kept because a rebuilt model would have the same name; only the same object
    // proves that nothing was swapped.
    engine::SceneObject* model = &gun->GetChild(0)->sceneObject();
    EXPECT_EQ(model->name(), "Weapon_3");
    EXPECT_EQ(model->layer(), engine::Layers::NameToLayer("FirstPersonWeapon"));
    // 42 is a marker: if the change to the weapon already in hand recomputed its attributes, the
    // marker would be overwritten.
    p->weapon.shootInterval = 42;
    bus->Emit(CTEventType::CHANGE_WEAPON, {3});
    EXPECT_EQ(&gun->GetChild(0)->sceneObject(), model) << "no new model";
    EXPECT_EQ(p->weapon.shootInterval, 42) << "no attribute change";
    bus->Emit(CTEventType::CHANGE_WEAPON, {5});
    // A frame passes before the children are counted, so the check is on the settled hierarchy:
    // the old model has to be gone, not just joined by the new one.
    scene.Frame(0.02f);
    EXPECT_EQ(p->weapon.currUseWeaponId, 5);
    ASSERT_EQ(gun->childCount(), 1u);
    EXPECT_EQ(gun->GetChild(0)->sceneObject().name(), "Weapon_5");
}

TEST_F(PlayerWeaponTest, UnknownIdentifiersBehaveLikeTheOldStapler) {
    // 0 and 9 lie just outside the ordinary ids 1 to 8. The checks on 8 and 1000 make sure the
    // fallback swallows neither the last ordinary weapon nor the gatling.
    EXPECT_EQ(Player::GetWeaponType(9), WeaponType::OldStapleGun);
    EXPECT_EQ(Player::GetWeaponType(0), WeaponType::OldStapleGun);
    EXPECT_EQ(Player::GetWeaponType(1000), WeaponType::Gatling);
    EXPECT_EQ(Player::GetWeaponType(8), WeaponType::Spear);
}

TEST_F(PlayerWeaponTest, GatlingAmmunitionKeepsTheGatlingAndItsLastShotRestoresTheWeapon) {
    // A single round, so that one shot takes the count from 1 to 0 and triggers the return to
    // weapon 3.
    DataManager::Instance()->SetGatlingBulletNumber(1);
    Player* p = MakePlayer(3);
    ASSERT_EQ(p->weapon.currUseWeaponId, 1000);
    bus->Emit(CTEventType::CHANGE_WEAPON, {3});
    EXPECT_EQ(p->weapon.currUseWeaponId, 1000)
        << "a change keeps the gatling while ammunition lasts";
    Spinner* barrels =
        Common::seekChildByName(&p->transform(), "Rotates")->sceneObject().GetComponent<Spinner>();
    ASSERT_NE(barrels, nullptr);
    const size_t before = game->bullets.size();
    p->Shoot();
    // Read before any frame has run, so Shoot itself has to set the barrels spinning.
    EXPECT_FLOAT_EQ(barrels->speed, 1000);
    // The wait outlasts a whole shooting interval, so anything the shot sets off later has
    // happened before the counts are read.
    Run(p->weapon.shootInterval + 0.1f);
    EXPECT_EQ(game->bullets.size(), before + 1) << "one nail for one round of ammunition";
    EXPECT_EQ(DataManager::Instance()->GatlingBulletNumber(), 0);
    EXPECT_EQ(p->weapon.currUseWeaponId, 3);
    EXPECT_EQ(p->weapon.weaponType, WeaponType::StapleGun);
    // The id alone is not enough: the interval has to come from row 3 again, or the restored
    // weapon would keep firing at the gatling's rate.
    const Table::WepShopCfg* row = DataManager::Instance()->GetWeaponInfo(3);
    EXPECT_FLOAT_EQ(
        p->weapon.shootInterval,
        Economy::ShootInterval(*row, DataManager::Instance()->GetWeaponSpeedInfo(
                                         DataManager::Instance()->WeaponSpeedSkillLevelId())));
}

TEST_F(PlayerWeaponTest, SkillUpgradeUsesTheSavedWeaponEvenWithTheGatlingInHand) {
    DataManager* data = DataManager::Instance();
    // The gatling is in hand while the saved id is 4, so the two rows differ and the test can tell
    // which one the upgrade reads.
    data->SetGatlingBulletNumber(5);
    Player* p = MakePlayer(4);
    ASSERT_EQ(p->weapon.currUseWeaponId, 1000);
    bus->Emit(CTEventType::SKILL_UPDATA);
    const Table::WepShopCfg* row = data->GetWeaponInfo(4);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(
        p->weapon.shootInterval,
        Economy::ShootInterval(*row, data->GetWeaponSpeedInfo(data->WeaponSpeedSkillLevelId())));
}

TEST_F(PlayerWeaponTest, ANailLeavesAlongTheAimWithTheWeaponSpeed) {
    Player* p = MakePlayer(3);
    auto finger = std::make_shared<engine::Finger>();
    finger->screenPosition = Center();
    p->aim.touchFinger = finger;
    p->Shoot();
    ASSERT_EQ(game->bullets.size(), 1u);
    Bullet* nail = game->bullets[0]->GetComponent<Bullet>();
    ASSERT_NE(nail, nullptr);
    EXPECT_NEAR(nail->bulletVelocity.Magnitude(), p->weapon.shootSpeed, 1e-3f);
    // The dot product of two unit vectors is 1 when they agree; the tolerance of 1e-4 allows about
    // 0.8 degrees between flight and nose.
    EXPECT_NEAR(engine::Dot(nail->bulletVelocity.Normalized(), nail->transform().forward()), 1.0f,
                1e-4f);
    engine::Transform* shown = Common::seekChildByName(&p->transform(), "Bullet");
    EXPECT_FALSE(shown->sceneObject().activeSelf());
    Run(0.22f);
    EXPECT_TRUE(shown->sceneObject().activeSelf()) << "the loaded nail shows again";
}

TEST_F(PlayerWeaponTest, GoldCrossbowFansOneNailPerBolt) {
    Player* p = MakePlayer(6);
    engine::Transform* fan = Common::seekChildByName(&p->transform(), "Bullets");
    ASSERT_NE(fan, nullptr);
    p->Shoot();
    EXPECT_EQ(game->bullets.size(), fan->childCount());
    // Without this lower bound an empty fan would pass the comparison above as 0 == 0.
    EXPECT_GE(fan->childCount(), 3u);
}

TEST_F(PlayerWeaponTest, BowFiresOnItsClipEventAndNeverOnceDead) {
    Player* p = MakePlayer(2);
    game->SetState(GameState::Gaming);
    p->aim.isShooting = true;
    // The timer starts at the full interval, so the very next frame is due to shoot.
    p->weapon.shootTime = p->weapon.shootInterval;
    scene.Frame(0.02f);
    EXPECT_TRUE(game->bullets.empty()) << "the bow only draws at the interval";
    Run(1.0f);
    EXPECT_FALSE(game->bullets.empty()) << "the clip's shoot_finish fired the arrow";
    const size_t fired = game->bullets.size();
    // Shooting is switched off and the event is delivered by hand, so the dead state is tested
    // against the event itself and not against the aim.
    p->aim.isShooting = false;
    p->SetState(ActorState::Dead);
    p->OnAnimationEventListener("shoot_finish");
    EXPECT_EQ(game->bullets.size(), fired);
}

}  // namespace
