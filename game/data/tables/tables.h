#pragma once
// Every balance table record and the loader.
#include "game/data/tables/arrays.h"
#include "game/data/tables/boss_cfg.h"
#include "game/data/tables/environment_cfg.h"
#include "game/data/tables/level_cfg.h"
#include "game/data/tables/sign_cfg.h"
#include "game/data/tables/table_loader.h"
#include "game/data/tables/upgrade_cfgs.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/tables/wep_shop_cfg.h"
