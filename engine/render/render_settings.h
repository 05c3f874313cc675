#pragma once
// Scene-wide look: ambient light, linear distance fog and the sky. One per scene; the first
// enabled one counts. Get() makes one when the scene has none.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"

namespace engine {

class RenderSettings : public Component {
    ENGINE_COMPONENT(RenderSettings)
public:
    bool fog = false;
    Color fogColor{0.78f, 0.88f, 0.96f, 1};  // the default sky's horizon
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    // Ambient light on faces turned up and faces turned down; cool, against a warm sun.
    Color ambientLight{0.52f, 0.56f, 0.66f, 1};
    Color ambientGroundColor{0.38f, 0.38f, 0.44f, 1};
    // Resource name of the sky material ("_TopColor", "_HorizonColor", "_BottomColor",
    // "_Exponent"); empty: the built-in gradient.
    std::string skybox;
    // A sky made at run time; wins over `skybox`.
    MaterialPtr skyboxMaterial;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    SkyParams Sky() const;
    void ApplyTo(LightingParams& lighting) const;

    // The scene's settings; adds an object "RenderSettings" carrying them when there are none.
    static RenderSettings& Get(Scene& scene);
    // The scene's settings, or null.
    static const RenderSettings* Find(const Scene& scene);
};

}  // namespace engine
