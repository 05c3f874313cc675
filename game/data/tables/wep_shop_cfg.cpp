/*
 * Chooses the shop table file and reads its rows. FileName takes a digit of the test value,
 * GetValueByKey turns it into a variant and FileNameForVariant into a file name, which LoadBytes
 * then loads. Start-up validation calls FileNameForVariant directly, so it does not depend on the
 * digit.
 */
#include "game/data/tables/wep_shop_cfg.h"

#include "game/base/cfg.h"
#include "game/data/ab_test_values.h"
#include "game/data/tables/table_loader.h"

namespace Table {

std::string WepShopCfg::GetValueByKey(const std::string& key) {
    return key == "1" ? "Slow" : "Fast";
}

std::string WepShopCfg::FileNameForVariant(const std::string& variant) {
    return "WepShopCfg_" + variant + ".json";
}

std::string WepShopCfg::FileName() {
    const auto digit = ABTestValues::At(Cfg::ABTestKey, Cfg::ABTestDefault_value, 4);
    // Digit "1" leads to WepShopCfg_Slow.json, digit "2" to WepShopCfg_Fast.json.
    return FileNameForVariant(GetValueByKey(digit.value_or("")));
}

WepShopCfg WepShopCfg::ReadRow(FieldReader& r) {
    WepShopCfg c;
    r.Int("id", c.id);
    r.String("wep_name", c.wep_name);
    r.Float("shoot_interval", c.shoot_interval);
    // Each Require tests the value read just before it, so the pairs must stay in this order; the
    // default 0 would fail.
    r.Require(c.shoot_interval > 0, "shoot_interval",
              "must be greater than 0 seconds, found " + std::to_string(c.shoot_interval));
    r.Float("shoot_speed", c.shoot_speed);
    r.Require(
        c.shoot_speed > 0, "shoot_speed",
        "must be greater than 0 or nails never arrive, found " + std::to_string(c.shoot_speed));
    r.Int("random_price", c.random_price);
    r.Int("assign_price", c.assign_price);
    r.String("wep_pic", c.wep_pic);
    r.Float("hurt", c.hurt);
    r.String("unlock_tips", c.unlock_tips);
    r.Int("unlock_level", c.unlock_level);
    r.Int("isShow", c.isShow);
    return c;
}

std::vector<WepShopCfg> WepShopCfg::LoadBytes() {
    return LoadOrLog<WepShopCfg>(FileName());
}

}  // namespace Table
