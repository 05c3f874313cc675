/*
 * Keeps one process-wide table of 32 names in which a layer is its index, and turns names into
 * indexes and masks and back. The table is built on first use, and slots without a listed name
 * start empty, as unnamed layers.
 */
#include "engine/core/layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = {"Default", "TransparentFX", "Ignore Raycast",
                                                    "",        "Water",         "UI"};
    return names;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

int Layers::Mask(std::string_view name) {
    const int layer = NameToLayer(name);
    // "Water" has index 4, so its mask is 16; an unknown name gives 0, a mask that selects no
    // layer.
    return layer < 0 ? 0 : (1 << layer);
}

}  // namespace engine
