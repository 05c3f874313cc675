#pragma once
// One look of a level: sky, fog, scenery and material swaps.
#include <cstddef>
#include <string>
#include <vector>

namespace Table {

class FieldReader;

struct EnvironmentCfg {
    int id = 0;  // 1-based row number; rows are looked up by position
    std::string name;
    std::string skybox;    // sky material under "Materials/"; empty = keep the camera's mode
    std::string skycolor;  // RRGGBB or RRGGBBAA; empty = none
    std::string fogcolor;  // empty = leave the fog alone
    float fogdistancemin = 0;
    float fogdistancemax = 0;
    std::string scene;  // scenery template under "Scenes/"; empty = none
    int wall = 0;
    int fence = 0;  // 1 = switch on each generated piece's "fences"
    std::string levelicon;
    std::string replacesrcmats;   // '|'-separated material name fragments
    std::string replacedestmats;  // '|'-separated replacements under "Materials/"
    int isOpenLight = 0;

    static constexpr const char* kListMember = "EnvironmentCfgs";
    static constexpr size_t kMinRows = 1;
    static std::string FileName() { return "EnvironmentCfg.json"; }
    static EnvironmentCfg ReadRow(FieldReader& r);
    static std::vector<EnvironmentCfg> LoadBytes();
};

}  // namespace Table
