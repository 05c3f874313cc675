/*
 * Reads the five required fields of a row, four integers and one string, storing them without
 * limits on their values.
 */
#include "game/data/tables/sign_cfg.h"

#include "game/data/tables/table_loader.h"

namespace Table {

SignCfg SignCfg::ReadRow(FieldReader& r) {
    SignCfg c;
    r.Int("day", c.day);
    r.Int("thing", c.thing);
    r.String("icon", c.icon);
    r.Int("id", c.id);
    r.Int("amount", c.amount);
    return c;
}

std::vector<SignCfg> SignCfg::LoadBytes() {
    return LoadOrLog<SignCfg>(FileName());
}

}  // namespace Table
