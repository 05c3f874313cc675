/*
 * Checks how a path point keeps track of its enemies and finds its successor on the route. Enemies
 * are bare objects whose state is written by hand, and the point's answers follow that state at
 * once, without a frame being run. Only the sibling link needs a frame before it can be read.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"

namespace {

class PathPointTest : public ::testing::Test {
protected:
    Enemy* MakeEnemy(engine::Vec3 at) {
        auto* o = scene.CreateObject("enemy");
        o->transform().SetPosition(at);
        auto* e = o->AddComponent<Enemy>();
        e->m_state = ActorState::Idle;
        return e;
    }
    // Must stay declared before `point` and `player`, whose initializers create objects in it.
    engine::Scene scene;
    PathPoint* point = scene.CreateObject("p")->AddComponent<PathPoint>();
    engine::SceneObject* player = scene.CreateObject("player");
};

TEST_F(PathPointTest, EmptyPointIsClearAndHasNoEnemy) {
    EXPECT_TRUE(point->IsAllEnemyDie());
    EXPECT_FALSE(point->isHaveEnemy);
}

// Additions are not merged: two entries for one enemy leave one after the first removal, so the
// point is not yet clear.
TEST_F(PathPointTest, AnEnemyAddedTwiceNeedsTwoRemovals) {
    Enemy* e = MakeEnemy({});
    point->AddEnemy(e);
    point->AddEnemy(e);
    point->RemoveEnemy(e);
    EXPECT_FALSE(point->IsAllEnemyDie());
    point->RemoveEnemy(e);
    EXPECT_TRUE(point->IsAllEnemyDie());
    EXPECT_TRUE(point->isHaveEnemy) << "stays set";
}

TEST_F(PathPointTest, ClearOnlyWhenEveryEnemyIsDead) {
    Enemy* a = MakeEnemy({});
    Enemy* b = MakeEnemy({});
    point->AddEnemy(a);
    point->AddEnemy(b);
    a->m_state = ActorState::Dead;
    EXPECT_FALSE(point->IsAllEnemyDie());
    b->m_state = ActorState::Dead;
    EXPECT_TRUE(point->IsAllEnemyDie());
}

// An enemy at distance 10 fails a range of 10. Of the later three, the dead one is closest at 1
// unit but is skipped, and the two at 3 units tie.
TEST_F(PathPointTest, NearestEnemyIsStrictlyInsideTheRangeAndAlive) {
    Enemy* atEdge = MakeEnemy({10, 0, 0});
    point->AddEnemy(atEdge);
    EXPECT_EQ(point->GetNearestEnemy(player->transform(), 10), nullptr);
    Enemy* near = MakeEnemy({0, 0, 3});
    Enemy* tie = MakeEnemy({0, 0, -3});
    Enemy* dead = MakeEnemy({0, 1, 0});
    dead->m_state = ActorState::Dead;
    point->AddEnemy(near);
    point->AddEnemy(tie);
    point->AddEnemy(dead);
    EXPECT_EQ(point->GetNearestEnemy(player->transform(), 10), near) << "ties keep the earlier";
}

TEST_F(PathPointTest, NextPointIsTheNextSiblingExceptForTheLast) {
    auto* path = scene.CreateObject("Path");
    auto* a = scene.CreateObject("a", &path->transform())->AddComponent<PathPoint>();
    auto* b = scene.CreateObject("b", &path->transform())->AddComponent<PathPoint>();
    scene.Frame(0.016f);
    EXPECT_EQ(a->nextPathPoint.Get(), b);
    EXPECT_FALSE(b->nextPathPoint);
}

}  // namespace
