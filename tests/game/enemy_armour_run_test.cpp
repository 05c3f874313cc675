// Real nails against a soldier in armour: the armour takes the first hits, then falls off,
// and the next nail reaches the bone.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "game/enemies/body_parts.h"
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

// A hit armour piece flashes and puts its own materials back 0.2 s later. A soldier dying
// just after the flash tints copies of the flash materials, and the put-back lets those copies
// go while the tint still plays: the tint must stop there (the sanitizer build reports any
// write after).
TEST_F(EnemyArmourRunTest, DyingJustAfterAnArmourFlashStopsTheTintOnTheFlash) {
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) {
        en.armorSettings.Head = en.armorSettings.Pelvis = true;
        en.armorSettings.Arm = en.armorSettings.Leg = true;
    });
    engine::SceneObject* root =
        e->transform().parent() ? &e->transform().parent()->sceneObject() : &e->sceneObject();
    const std::vector<ArmorCloth*> pieces = root->GetComponentsInChildren<ArmorCloth>(false);
    ASSERT_FALSE(pieces.empty());
    std::vector<engine::MaterialPtr> worn;
    for (ArmorCloth* piece : pieces) {
        worn.push_back(piece->GetComponent<engine::MeshRenderer>()->drawMaterials().at(0));
        piece->ShootedEffect();
    }
    Run(0.06f);
    e->SetState(ActorState::Dead);  // the tint starts 0.1 s later, 0.04 s before the put-back
    Run(0.6f);
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::MeshRenderer* r = pieces[i]->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(r->drawMaterials().at(0), worn[i]) << "back in what it wore";
    }
    int tinted = 0;
    for (auto& h : e->renderers)
        if (engine::MeshRenderer* r = h.Get(); r && r->HasOwnMaterial(0))
            tinted += r->drawMaterials()[0]->color() == e->dieColor;
    EXPECT_GT(tinted, 0) << "the body itself still greys out";
}

}  // namespace
