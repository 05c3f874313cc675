/*
 * Keeps a scene's fog, ambient and sky values and hands them to the renderer as LightingParams and
 * SkyParams. An enabled component enlists in RenderWorld, and Find returns the front of that list,
 * so the one enlisted earliest wins until it leaves.
 */
#include "engine/render/render_settings.h"

#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/render_world.h"

namespace engine {

void RenderSettings::Reflect(FieldVisitor& v) {
    v.Field("fog", fog);
    v.Field("fogColor", fogColor);
    v.Field("fogStartDistance", fogStartDistance);
    v.Field("fogEndDistance", fogEndDistance);
    v.Field("ambientLight", ambientLight);
    v.Field("ambientGroundColor", ambientGroundColor);
    v.Field("skybox", skybox);
}

void RenderSettings::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().settings, this);
}

void RenderSettings::OnDisable() {
    // GetSystem, not GetOrAddSystem: leaving must not create a world just to be removed from it.
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->settings, this);
}

// Starts from the built-in gradient and replaces only what the material defines: one with just
// "_TopColor" keeps the default horizon, bottom and exponent. The material is looked up again on
// each call.
SkyParams RenderSettings::Sky() const {
    SkyParams sky;
    MaterialPtr m = skyboxMaterial;
    if (!m && !skybox.empty()) m = MaterialLibrary::Load(skybox);
    if (!m) return sky;
    if (m->HasColor("_TopColor")) sky.top = m->GetColor("_TopColor");
    if (m->HasColor("_HorizonColor")) sky.horizon = m->GetColor("_HorizonColor");
    if (m->HasColor("_BottomColor")) sky.bottom = m->GetColor("_BottomColor");
    if (m->HasFloat("_Exponent")) sky.exponent = m->GetFloat("_Exponent");
    return sky;
}

void RenderSettings::ApplyTo(LightingParams& l) const {
    l.ambientSky = ambientLight;
    l.ambientGround = ambientGroundColor;
    l.fog = fog;
    l.fogColor = fogColor;
    l.fogStart = fogStartDistance;
    l.fogEnd = fogEndDistance;
}

const RenderSettings* RenderSettings::Find(const Scene& scene) {
    auto* w = scene.GetSystem<RenderWorld>();
    return w && !w->settings.empty() ? w->settings.front() : nullptr;
}

RenderSettings& RenderSettings::Get(Scene& scene) {
    if (const RenderSettings* s = Find(scene)) return const_cast<RenderSettings&>(*s);
    return *scene.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
}

}  // namespace engine
