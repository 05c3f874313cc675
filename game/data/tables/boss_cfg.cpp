/*
 * Reads a boss row as nine required strings and loads the table under the type's own file name.
 * Range texts such as "a|b" are stored unparsed, so a malformed one is not noticed here.
 */
#include "game/data/tables/boss_cfg.h"

#include "game/data/tables/table_loader.h"

namespace Table {

BossCfg BossCfg::ReadRow(FieldReader& r) {
    BossCfg c;
    r.String("bossLevel", c.bossLevel);
    r.String("bodyHP", c.bodyHP);
    r.String("handHP", c.handHP);
    r.String("summonType", c.summonType);
    r.String("summonNum", c.summonNum);
    r.String("summonDefenseNum", c.summonDefenseNum);
    r.String("attackInterval", c.attackInterval);
    r.String("attackType", c.attackType);
    r.String("MissileNum", c.MissileNum);
    return c;
}

std::vector<BossCfg> BossCfg::LoadBytes() {
    return LoadOrLog<BossCfg>(FileName());
}

}  // namespace Table
