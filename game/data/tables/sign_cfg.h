#pragma once
// One day of the seven-day sign-in.
#include <cstddef>
#include <string>
#include <vector>

namespace Table {

class FieldReader;

struct SignCfg {
    int day = 0;
    int thing = 0;     // 1 = gold; any other value = an item reward
    std::string icon;  // picture of the reward under "Textures/"
    int id = 0;        // item identifier of an item reward
    int amount = 0;    // gold amount or item count

    static constexpr const char* kListMember = "SignCfgs";
    // The sign-in panel shows rows 0 to 6.
    static constexpr size_t kMinRows = 7;
    static std::string FileName() { return "SignCfg.json"; }
    static SignCfg ReadRow(FieldReader& r);
    static std::vector<SignCfg> LoadBytes();
};

}  // namespace Table
