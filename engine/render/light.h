#pragma once
// A directional light: it shines along its object's forward axis. The renderer lights the
// scene with the brightest enabled one; ambient light comes from RenderSettings.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2 };  // only Directional draws
enum class LightShadows : int { None = 0, Hard = 1, Soft = 2 };       // not drawn yet

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.95f, 0.84f, 1};  // a warm sun
    // With the default ambient this puts a face square to the sun near its own colour.
    float intensity = 0.7f;
    LightShadows shadows = LightShadows::None;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
