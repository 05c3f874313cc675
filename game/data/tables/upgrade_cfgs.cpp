/*
 * Reads the rows of three upgrade tables. Each ReadRow starts from a default record, fills it
 * field by field and leaves errors in the FieldReader; the loader keeps the record only if the
 * reader is still ok. LoadBytes goes through LoadOrLog, so a failed load gives an empty list.
 */
#include "game/data/tables/upgrade_cfgs.h"

#include "game/data/tables/table_loader.h"

namespace Table {

WeaponSpeedSkillCfg WeaponSpeedSkillCfg::ReadRow(FieldReader& r) {
    WeaponSpeedSkillCfg c;
    r.Int("speed_lev", c.speed_lev);
    r.Int("speed_expend", c.speed_expend);
    r.Float("speed_grow_index", c.speed_grow_index);
    // Must come after the Float call: until then the field holds its default 0 and the test would
    // fail.
    r.Require(c.speed_grow_index > 0, "speed_grow_index",
              "must be greater than 0 (it scales the time between shots), found " +
                  std::to_string(c.speed_grow_index));
    return c;
}

std::vector<WeaponSpeedSkillCfg> WeaponSpeedSkillCfg::LoadBytes() {
    return LoadOrLog<WeaponSpeedSkillCfg>(FileName());
}

WeaponPowerSkillCfg WeaponPowerSkillCfg::ReadRow(FieldReader& r) {
    WeaponPowerSkillCfg c;
    r.Int("power_lev", c.power_lev);
    r.Int("power_expend", c.power_expend);
    r.Float("power_grow_index", c.power_grow_index);
    r.Require(c.power_grow_index > 0, "power_grow_index",
              "must be greater than 0 (it scales the nail speed), found " +
                  std::to_string(c.power_grow_index));
    return c;
}

std::vector<WeaponPowerSkillCfg> WeaponPowerSkillCfg::LoadBytes() {
    return LoadOrLog<WeaponPowerSkillCfg>(FileName());
}

OfflineCfg OfflineCfg::ReadRow(FieldReader& r) {
    OfflineCfg c;
    r.Int("coin_lev", c.coin_lev);
    r.Int("coin_expend", c.coin_expend);
    // No Require follows, so 0 is accepted: it gives 10 * 0 = 0 gold a minute.
    r.Float("coin_grow_index", c.coin_grow_index);
    return c;
}

std::vector<OfflineCfg> OfflineCfg::LoadBytes() {
    return LoadOrLog<OfflineCfg>(FileName());
}

}  // namespace Table
