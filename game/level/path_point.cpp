/*
 * Links a route point to the one after it and keeps the list of enemies tied to the point. The
 * list holds handles, so an enemy freed elsewhere reads as null and the queries pass over it.
 */
#include "game/level/path_point.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "game/enemies/enemy.h"

void PathPoint::Reflect(engine::FieldVisitor& v) {
    v.Field("moveType", moveType);
    v.Field("jumpHighestPointOffset", jumpHighestPointOffset);
    v.Field("nextPathPoint", nextPathPoint);
    v.Field("isLookToMoveDirection", isLookToMoveDirection);
    v.Field("lookToTranformInMoving", lookToTranformInMoving);
    v.Field("lookToTargetSpeedInMoving", lookToTargetSpeedInMoving);
    v.Field("moveSpeed", moveSpeed);
    v.Field("isShakeScreen", isShakeScreen);
    v.Field("moveDelayTime", moveDelayTime);
    v.Field("door", door);
    v.Field("doorWall", doorWall);
    v.Field("openforce", openforce);
}

// Child order is route order: of three siblings, index 0 links to 1 and 1 to 2, while the last
// returns early and keeps the nextPathPoint it was loaded with.
void PathPoint::Start() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    const int index = transform().GetSiblingIndex();
    if (index + 1 >= static_cast<int>(parent->childCount())) return;
    nextPathPoint =
        parent->GetChild(static_cast<size_t>(index + 1))->sceneObject().GetComponent<PathPoint>();
}

// isHaveEnemy stays true after the enemy is removed again; it is not a test for an empty list.
void PathPoint::AddEnemy(Enemy* enemy) {
    isHaveEnemy = true;
    enemyList.emplace_back(enemy);
}

// Takes out the first match only, so an enemy added twice is still listed once.
void PathPoint::RemoveEnemy(Enemy* enemy) {
    const engine::Handle<Enemy> h(enemy);
    auto it = std::find(enemyList.begin(), enemyList.end(), h);
    if (it != enemyList.end()) enemyList.erase(it);
}

// True for an empty list as well.
bool PathPoint::IsAllEnemyDie() const {
    for (const auto& e : enemyList) {
        // An enemy freed from the scene can no longer stand in the way.
        if (e && e->m_state != ActorState::Dead) return false;
    }
    return true;
}

Enemy* PathPoint::GetNearestEnemy(const engine::Transform& target, float range) const {
    Enemy* best = nullptr;
    // Distances are compared squared. With range 5 the bound starts at 25; an enemy 3 away lowers
    // it to 9, and one 4 away (16) then fails.
    float bound = range * range;
    const engine::Vec3 from = target.position();
    for (const auto& h : enemyList) {
        Enemy* e = h.Get();
        if (!e || e->m_state == ActorState::Dead) continue;
        const float d = (e->transform().position() - from).SqrMagnitude();
        if (d < bound) {
            bound = d;
            best = e;
        }
    }
    return best;
}
