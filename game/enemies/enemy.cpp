#include "game/enemies/enemy.h"

#include "game/level/path_point.h"

void Enemy::Reflect(engine::FieldVisitor& v) {
    v.Field("lookPathPoint", lookPathPoint);
    v.Field("ironHead", ironSettings.head);
    v.Field("ironPelvis", ironSettings.pelvis);
    v.Field("armorHead", armorSettings.head);
    v.Field("armorPelvis", armorSettings.pelvis);
    v.Field("armorArm", armorSettings.arm);
    v.Field("armorLeg", armorSettings.leg);
}

void Enemy::Start() {
    if (PathPoint* p = lookPathPoint.Get()) p->AddEnemy(this);
    m_state = ActorState::Idle;
}
