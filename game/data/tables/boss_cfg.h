#pragma once
// One boss set-up, matched by a level's `bosstype`. Every field is text: a range is one
// number "a" or two numbers "a|b", drawn when the boss sets up or at each use.
#include <cstddef>
#include <string>
#include <vector>

namespace Table {

class FieldReader;

struct BossCfg {
    std::string bossLevel;         // key matched against LevelCfg::bosstype
    std::string bodyHP;            // int range: hurt the pelvis bears
    std::string handHP;            // int range: hurt an arm bears
    std::string summonType;        // int range: soldier template "Enemys/enemy_" + n
    std::string summonNum;         // int range: soldiers per spell (spell boss)
    std::string summonDefenseNum;  // int range: armour of each soldier
    std::string attackInterval;    // float range: seconds between attacks
    std::string attackType;        // int range: hammer kind 1, 2 or 3 (hammer bosses)
    std::string MissileNum;        // int range: missiles per magic attack (spell boss)

    static constexpr const char* kListMember = "BossCfgs";
    static constexpr size_t kMinRows = 1;
    static std::string FileName() { return "BossCfg.json"; }
    static BossCfg ReadRow(FieldReader& r);
    static std::vector<BossCfg> LoadBytes();
};

}  // namespace Table
