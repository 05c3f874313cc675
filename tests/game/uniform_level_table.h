#pragma once
// A level table of thirty rows of the same three-piece level ("start_1,mid_1,end_1"), so a
// test does not follow the shipped balance data.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

inline void WriteUniformLevelTable(const std::filesystem::path& tablesDir) {
    nlohmann::json rows = nlohmann::json::array();
    for (int id = 1; id <= 30; ++id) {
        rows.push_back({{"id", id},
                        {"isauto", 1},
                        {"environment", 0},
                        {"floor", ""},
                        {"level", "start_1,mid_1,end_1"},
                        {"decoration", ""},
                        {"_scenepos", nullptr},
                        {"bosstype", ""},
                        {"_offset", nullptr}});
    }
    std::ofstream(tablesDir / "LevelCfg_341.json") << nlohmann::json{{"LevelCfgs", rows}}.dump();
}
