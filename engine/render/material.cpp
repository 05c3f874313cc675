/*
 * Keeps shader properties in maps and a set keyed by name, with no check that a shader knows the
 * name. Getters return a fallback for an absent entry and never insert one, so HasColor and
 * HasFloat can tell an unset property from one set to the fallback.
 */
#include "engine/render/material.h"

namespace engine {

void Material::SetColor(std::string_view property, Color c) {
    colors_.insert_or_assign(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

bool Material::HasColor(std::string_view property) const {
    return colors_.contains(property);
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view property) const {
    return floats_.contains(property);
}

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
    if (value.empty()) {
        // Found first and erased by iterator, which works with a string_view key without building
        // a std::string.
        if (auto it = tags_.find(tag); it != tags_.end()) tags_.erase(it);
        return;
    }
    tags_.insert_or_assign(std::string(tag), std::string(value));
}

std::string Material::GetTag(std::string_view tag, std::string_view defaultValue) const {
    auto it = tags_.find(tag);
    // The cast gives both branches one type; the result is a copy, independent of the stored tag.
    return std::string(it == tags_.end() ? defaultValue : std::string_view(it->second));
}

void Material::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword twice leaves one entry, so a single DisableKeyword removes it.
    keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.contains(keyword);
}

}  // namespace engine
