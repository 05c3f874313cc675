/*
 * Reads one environment row field by field and loads the table under the type's own file name.
 * Numbers are checked for type and int or float range only, not for meaning.
 */
#include "game/data/tables/environment_cfg.h"

#include "game/data/tables/table_loader.h"

namespace Table {

EnvironmentCfg EnvironmentCfg::ReadRow(FieldReader& r) {
    EnvironmentCfg c;
    r.Int("id", c.id);
    r.String("name", c.name);
    // A look without a sky still has to write an empty string, since leaving the field out is an
    // error.
    r.String("skybox", c.skybox);
    r.String("skycolor", c.skycolor);
    r.String("fogcolor", c.fogcolor);
    r.Float("fogdistancemin", c.fogdistancemin);
    r.Float("fogdistancemax", c.fogdistancemax);
    r.String("scene", c.scene);
    r.Int("wall", c.wall);
    r.Int("fence", c.fence);
    r.String("levelicon", c.levelicon);
    r.String("replacesrcmats", c.replacesrcmats);
    r.String("replacedestmats", c.replacedestmats);
    r.Int("isOpenLight", c.isOpenLight);
    return c;
}

std::vector<EnvironmentCfg> EnvironmentCfg::LoadBytes() {
    return LoadOrLog<EnvironmentCfg>(FileName());
}

}  // namespace Table
