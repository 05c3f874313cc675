#pragma once
// What the player asks of an enemy beyond its state and place. Until enemies publish these
// themselves the answers come from the enemy's object tree: a boss is named "...Boss...", legs
// are the thigh bones still present, the heart is the descendant "Heart" (else the spine).
#include "engine/core/math.h"

class Enemy;

namespace EnemyQueries {
bool IsBoss(const Enemy& enemy);
int GetLegCount(const Enemy& enemy);
engine::Vec3 HeartPosition(const Enemy& enemy);
}  // namespace EnemyQueries
