/*
 * Translates a material's shader name, float properties and keywords into what the renderer needs
 * to draw it. PipelineStateOf works in layers: the PipelineState defaults, then the particle
 * preset, then whatever the material sets explicitly.
 */
#include "engine/render/material_state.h"

#include "engine/render/texture_library.h"

namespace engine {
namespace {

bool IsParticles(const Material& m) {
    return m.shader == "Particles";
}

// The stored float is truncated and cast straight to the enum, so BlendFactor's values must match
// the stored codes. Codes outside 0 to 10 give the fallback.
BlendFactor FactorFrom(const Material& m, std::string_view property, BlendFactor fallback) {
    if (!m.HasFloat(property)) return fallback;
    const int code = static_cast<int>(m.GetFloat(property));
    if (code < 0 || code > 10) return fallback;
    return static_cast<BlendFactor>(code);
}

}  // namespace

int RenderQueueOf(const Material& m) {
    // Zero counts as an explicit queue; any negative value selects the shader's default.
    if (m.renderQueue >= 0) return m.renderQueue;
    return IsParticles(m) ? kQueueTransparent : kQueueGeometry;
}

PipelineState PipelineStateOf(const Material& m) {
    PipelineState s;
    const bool particles = IsParticles(m);
    if (particles || m.shader == "Unlit") s.shading = Shading::Unlit;
    if (particles) {
        s.srcBlend = BlendFactor::SrcAlpha;
        s.dstBlend = BlendFactor::OneMinusSrcAlpha;
        s.zWrite = false;
        s.cull = CullMode::Off;
    }
    // The current state is the fallback, so a particle material that sets only "_DstBlend" keeps
    // SrcAlpha as its source factor.
    s.srcBlend = FactorFrom(m, "_SrcBlend", s.srcBlend);
    s.dstBlend = FactorFrom(m, "_DstBlend", s.dstBlend);
    if (m.HasFloat("_ZWrite")) s.zWrite = m.GetFloat("_ZWrite") != 0.0f;
    if (m.HasFloat("_Cull")) {
        const int cull = static_cast<int>(m.GetFloat("_Cull"));
        // 0 is Off, 1 is Front, and any other whole number is Back.
        s.cull = cull == 0 ? CullMode::Off : (cull == 1 ? CullMode::Front : CullMode::Back);
    }
    if (m.IsKeywordEnabled("_ALPHATEST_ON"))
        s.alphaCutoff = m.HasFloat("_Cutoff") ? m.GetFloat("_Cutoff") : 0.5f;
    // "_ALPHABLEND_ON" is straight alpha, which the shader does anyway; premultiplied alpha
    // needs the colour scaled before the blend adds it.
    s.premultiply = m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    return s;
}

ImagePtr TextureOf(const Material& m) {
    if (m.mainTexture) return m.mainTexture;
    if (m.texture.empty()) return IsParticles(m) ? SoftDiscTexture() : nullptr;
    ImagePtr image = TextureLibrary::Load(m.texture);
    return image;
}

Color EmissionOf(const Material& m) {
    if (!m.HasColor("_EmissionColor")) return Color::Black();
    return m.GetColor("_EmissionColor");
}

}  // namespace engine
