#pragma once
// The 32 named layers objects can be on. The game names its layers at start; physics reads
// the same table for its collision matrix.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static void SetName(int layer, std::string name);
    // -1 for a name no layer has (or an empty name).
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static int Mask(std::string_view name);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace engine
