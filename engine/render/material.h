#pragma once
// A material is a bag of named shader properties. Game code sets colours, floats, tags and
// keywords by name; the renderer reads them when it draws. Unknown names are allowed, so
// content can carry properties that only some shaders use.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

class Material {
public:
    // Name of the main colour property.
    static constexpr std::string_view kColor = "_Color";

    Material() = default;
    explicit Material(std::string name_) : name(std::move(name_)) {}

    std::string name;
    // "Standard" (lit), "Unlit" or "Particles"; an unknown name draws as "Standard".
    std::string shader = "Standard";
    // Resource name of the main texture ("Textures/<name>"); empty for none.
    std::string texture;
    // A texture made at run time; wins over `texture` when set.
    ImagePtr mainTexture;
    // Draw order bucket; -1 means the shader's own default.
    int renderQueue = -1;

    // The main colour ("_Color"); white until set.
    Color color() const { return GetColor(kColor); }
    void SetColor(Color c) { SetColor(kColor, c); }

    void SetColor(std::string_view property, Color c);
    // White when the property was never set.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void SetFloat(std::string_view property, float value);
    // 0 when the property was never set.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;

    // An empty value removes the override, so GetTag falls back again.
    void SetOverrideTag(std::string_view tag, std::string_view value);
    std::string GetTag(std::string_view tag, std::string_view defaultValue = {}) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> tags_;
    std::set<std::string, std::less<>> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
