#pragma once
// One level: an authored map or a chain of generated pieces, with its look and boss.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/data/tables/arrays.h"

namespace Table {

class FieldReader;

struct LevelCfg {
    int id = 0;           // 1-based row number, also shown in the level object's name
    int isauto = 0;       // 1 = assembled from pieces; otherwise an authored map
    int environment = 0;  // 1-based EnvironmentCfg row; 0 or out of range = none
    std::string floor;
    std::string level;  // map name, or the piece description of a generated level
    std::string decoration;
    std::optional<floatArray> _scenepos;  // x, y, z of the environment's scenery
    std::string bosstype;                 // BossCfg key; empty = no boss
    std::optional<floatArray> _offset;    // gap ranges x, y, z between generated pieces

    // The inner lists, or nullptr when the array itself is absent.
    const std::vector<float>* scenepos() const { return _scenepos ? &_scenepos->item : nullptr; }
    const std::vector<float>* offset() const { return _offset ? &_offset->item : nullptr; }

    static constexpr const char* kListMember = "LevelCfgs";
    // Where the templates a row names live: pieces and authored maps by name, enemy kinds as
    // "Enemys/" + kind.
    static constexpr const char* kPieceFolder = "Assets/AssetsPackage/Groups/";
    static constexpr const char* kMapFolder = "Assets/AssetsPackage/Maps/";
    static constexpr const char* kEnemyFolder = "Enemys/";
    // Indexes past the end cycle through the last 30 rows.
    static constexpr size_t kMinRows = 30;
    static constexpr std::array<const char*, 3> kVariants = {"341", "342", "343"};

    // Level variant for digit 0 of "ABCDtest": "3" -> "341", "4" -> "342", "5" -> "343",
    // anything else (also "") -> "341".
    static std::string GetValueByKey(const std::string& key);
    static std::string FileNameForVariant(const std::string& variant);
    // The file of the variant chosen by the current "ABCDtest" value.
    static std::string FileName();
    static LevelCfg ReadRow(FieldReader& r);
    static std::vector<LevelCfg> LoadBytes();
};

}  // namespace Table
