/*
 * Keeps the layer collision matrix as one bit row per layer and fills it from JSON. Each edit
 * writes both layers' rows, so the matrix stays symmetric, and the version rises only when a bit
 * really changes. Loading resets the matrix first and then clears bits pair by pair through
 * SetLayerCollision.
 */
#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace engine {

PhysicsSettings::PhysicsSettings() {
    rows_.fill(~0u);
}

// Layers out of range are ignored. For layers 1 and 3, bit 3 of row 1 and bit 1 of row 3 change
// together; when a equals b, both references name the same row, which is harmless.
void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    auto& rowA = rows_[static_cast<size_t>(a)];
    auto& rowB = rows_[static_cast<size_t>(b)];
    const uint32_t oldA = rowA, oldB = rowB;
    if (collide) {
        rowA |= bitB;
        rowB |= bitA;
    } else {
        rowA &= ~bitB;
        rowB &= ~bitA;
    }
    // Repeating a setting leaves the version alone, so it causes no needless refiltering.
    if (rowA != oldA || rowB != oldB) ++version_;
}

bool PhysicsSettings::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return (rows_[static_cast<size_t>(a)] >> b) & 1u;
}

// An out-of-range layer gets an empty mask and so collides with nothing.
uint32_t PhysicsSettings::CollisionMask(int layer) const {
    if (layer < 0 || layer >= Layers::kCount) return 0;
    return rows_[static_cast<size_t>(layer)];
}

void PhysicsSettings::ResetCollisionMatrix() {
    // Looks for a changed row first, so resetting an untouched matrix does not raise the version.
    for (uint32_t row : rows_) {
        if (row != ~0u) {
            rows_.fill(~0u);
            ++version_;
            return;
        }
    }
}

bool PhysicsSettings::LoadCollisionMatrix(const nlohmann::json& data, std::string_view source) {
    const std::string where = "Physics collision matrix '" + std::string(source) + "': ";
    // Done before any check, so data of the wrong form leaves every layer colliding.
    ResetCollisionMatrix();
    const nlohmann::json* list = &data;
    if (data.is_object()) {
        auto it = data.find("ignore");
        if (it == data.end()) {
            Log(where + "field 'ignore' is missing; every layer collides");
            return false;
        }
        list = &*it;
    }
    if (!list->is_array()) {
        Log(where + "field 'ignore' is not a list of layer-name pairs; every layer collides");
        return false;
    }
    bool clean = true;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& pair = (*list)[i];
        const std::string entry = "ignore[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log(where + entry + " is not a pair of layer names; skipped");
            clean = false;
            continue;
        }
        int layers[2];
        bool known = true;
        for (int k = 0; k < 2; ++k) {
            const std::string name = pair[static_cast<size_t>(k)].get<std::string>();
            // -2 marks the wildcard, kept apart from the -1 that means an unknown name.
            layers[k] = name == "*" ? -2 : Layers::NameToLayer(name);
            if (layers[k] == -1) {
                Log(where + entry + " names unknown layer '" + name + "'; skipped");
                known = false;
            }
        }
        if (!known) {
            clean = false;
            continue;
        }
        // A wildcard lets its loop run over every layer, a name over just one: ["NoHit", "*"]
        // clears NoHit's whole row and its bit in every other row.
        for (int a = 0; a < Layers::kCount; ++a) {
            if (layers[0] != -2 && layers[0] != a) continue;
            for (int b = 0; b < Layers::kCount; ++b) {
                if (layers[1] != -2 && layers[1] != b) continue;
                SetLayerCollision(a, b, false);
            }
        }
    }
    return clean;
}

}  // namespace engine
