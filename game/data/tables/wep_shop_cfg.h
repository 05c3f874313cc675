#pragma once
// One weapon of the shop, keyed by its weapon identifier.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Table {

class FieldReader;

struct WepShopCfg {
    int id = 0;  // weapon identifier (WeaponType)
    std::string wep_name;
    float shoot_interval = 0;  // seconds between shots before the speed skill
    float shoot_speed = 0;     // nail speed before the power skill
    int random_price = 0;      // gold for a random unlock
    int assign_price = 0;      // gold for unlocking this weapon
    std::string wep_pic;       // sprite in the shop atlas
    float hurt = 0;
    std::string unlock_tips;
    int unlock_level = 0;  // level whose win unlocks it; 0 = not by levels
    int isShow = 0;        // 1 = listed in the shop

    static constexpr const char* kListMember = "WepShopCfgs";
    static constexpr size_t kMinRows = 1;
    static constexpr std::array<const char*, 2> kVariants = {"Slow", "Fast"};

    // Weapon variant for digit 4 of "ABCDtest": "1" -> "Slow", anything else -> "Fast".
    static std::string GetValueByKey(const std::string& key);
    static std::string FileNameForVariant(const std::string& variant);
    static std::string FileName();
    static WepShopCfg ReadRow(FieldReader& r);
    static std::vector<WepShopCfg> LoadBytes();
};

}  // namespace Table
