/*
 * Puts the render component types into ComponentRegistry, so that RegisterRenderComponents has to
 * run before a template names one of them; a new render component type needs its own Register line
 * here to be creatable the same way.
 */
#include "engine/render/render_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<RenderSettings>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<TrailRenderer>();
    ComponentRegistry::Register<LineRenderer>();
    ComponentRegistry::Register<Outline>();
}

}  // namespace engine
