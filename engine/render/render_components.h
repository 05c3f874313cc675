#pragma once
// Makes the render components creatable by name from templates.
namespace engine {

// Camera, Light, MeshRenderer, RenderSettings, ParticleSystem, TrailRenderer, LineRenderer
// and Outline.
void RegisterRenderComponents();

}  // namespace engine
