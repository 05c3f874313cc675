/*
 * Answers each question by a fresh search of the enemy's object tree by name, so a result follows
 * the tree as it changes.
 */
#include "game/player/enemy_queries.h"

#include "game/base/common.h"
#include "game/enemies/enemy.h"

namespace EnemyQueries {
bool IsBoss(const Enemy& enemy) {
    return enemy.sceneObject().name().find("Boss") != std::string::npos;
}

// Counts 0 to 2, one for each bone found below the enemy.
int GetLegCount(const Enemy& enemy) {
    int n = 0;
    for (const char* bone : {"Bip001 L Thigh", "Bip001 R Thigh"}) {
        engine::Transform* t = Common::seekChildByName(&enemy.transform(), bone);
        if (t && t->IsChildOf(&enemy.transform())) ++n;
    }
    return n;
}

// With neither name found, the enemy's own position serves.
engine::Vec3 HeartPosition(const Enemy& enemy) {
    for (const char* name : {"Heart", "Bip001 Spine1"}) {
        if (engine::Transform* t = Common::seekChildByName(&enemy.transform(), name))
            return t->position();
    }
    return enemy.transform().position();
}
}  // namespace EnemyQueries
