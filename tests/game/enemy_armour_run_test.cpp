// Real nails against a soldier in armour: the armour takes the first hits, then falls off,
// and the next nail reaches the bone.
#include <gtest/gtest.h>

#include "game/player/projectiles/bullet.h"
#include "tests/game/enemy_fixture.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

class EnemyArmourRunTest : public EnemyFixture {
protected:
    void Fire(const Vec3& aim) {
        const Vec3 from = aim + Vec3{0, 0, -4};
        engine::SceneObject* o =
            engine::Resources::LoadTemplate("Bullet/Bullet_1")->Instantiate(scene);
        o->transform().SetPosition(from);
        o->transform().SetRotation(engine::Quat::LookRotation((aim - from).Normalized()));
        o->GetComponent<Bullet>()->bulletVelocity = (aim - from).Normalized() * 40;
        Run(0.2f);
    }
};

TEST_F(EnemyArmourRunTest, AHelmetTakesFiveNailsThenTheHeadGoes) {
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) { en.armorSettings.Head = true; });
    engine::SceneObject* helmet = Armour(*e, HumanoidBone::Head);
    ASSERT_NE(helmet, nullptr);
    const float hurt = 1;  // the first weapon's nail
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        Fire(Bone(*e, HumanoidBone::Head)->bounds().center);
        EXPECT_FLOAT_EQ(helmet->GetComponent<HumanBody>()->hurtCount, hurt * static_cast<float>(i));
        EXPECT_NE(e->m_state, ActorState::Dead);
        EXPECT_TRUE(awards.empty());
    }
    EXPECT_FALSE(helmet->activeSelf()) << "the fifth broke it";
    EXPECT_FALSE(game->armorCloths.empty());
    Fire(Bone(*e, HumanoidBone::Head)->bounds().center);
    Run(0.6f);
    EXPECT_EQ(e->m_state, ActorState::Dead);
    EXPECT_EQ(awards, (std::vector<int>{200}));
}

}  // namespace
