/*
 * Switches how a material blends, moves objects between layers and looks up child transforms. Each
 * rendering mode is one row of settings that a single function writes in full, so no blend factor,
 * keyword or queue of the previous mode survives a switch. The tree helpers accept null and then
 * do nothing or return an empty result.
 */
#include "game/base/common.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "game/base/behaviour_extensions.h"

#include <string_view>

namespace {

// Blend-factor codes the renderer understands.
constexpr float kBlendZero = 0;
constexpr float kBlendOne = 1;
constexpr float kBlendSrcAlpha = 5;
constexpr float kBlendOneMinusSrcAlpha = 10;

constexpr const char* kAlphaTest = "_ALPHATEST_ON";
constexpr const char* kAlphaBlend = "_ALPHABLEND_ON";
constexpr const char* kAlphaPremultiply = "_ALPHAPREMULTIPLY_ON";

struct ModeSetup {
    const char* renderType;
    float srcBlend;
    float dstBlend;
    float zWrite;
    const char* keywordOn;  // nullptr: all three alpha keywords off
    int renderQueue;
};

void Apply(engine::Material& m, const ModeSetup& s) {
    m.SetOverrideTag("RenderType", s.renderType);
    m.SetFloat("_SrcBlend", s.srcBlend);
    m.SetFloat("_DstBlend", s.dstBlend);
    m.SetFloat("_ZWrite", s.zWrite);
    for (const char* keyword : {kAlphaTest, kAlphaBlend, kAlphaPremultiply}) {
        // At most one of the three keywords ends up on. Comparing through string_view matches the
        // text, not the addresses, and the null test must come first because a string_view cannot
        // be built from a null pointer.
        if (s.keywordOn && std::string_view(keyword) == s.keywordOn) {
            m.EnableKeyword(keyword);
        } else {
            m.DisableKeyword(keyword);
        }
    }
    m.renderQueue = s.renderQueue;
}

}  // namespace

void Common::SetRenderingMode(engine::Material& material, RenderingMode blendMode) {
    material.SetFloat("_Mode", static_cast<float>(static_cast<int>(blendMode)));
    switch (blendMode) {
        case RenderingMode::Opaque:
            Apply(material, {"", kBlendOne, kBlendZero, 1, nullptr, -1});
            break;
        case RenderingMode::Cutout:
            Apply(material, {"TransparentCutout", kBlendOne, kBlendZero, 1, kAlphaTest, 2450});
            break;
        case RenderingMode::Fade:
            // The blend scales the source by its alpha: at alpha 0.25 a quarter of the source is
            // added to three quarters of the background.
            Apply(material,
                  {"Transparent", kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 0, kAlphaBlend, 3000});
            break;
        case RenderingMode::Transparent:
            // The source factor stays one, so at alpha 0.25 the background still drops to three
            // quarters but the source is added unscaled, which suits colours already multiplied by
            // alpha.
            Apply(material,
                  {"Transparent", kBlendOne, kBlendOneMinusSrcAlpha, 0, kAlphaPremultiply, 3000});
            break;
    }
}

void Common::SetLayer(engine::SceneObject* obj, std::string_view layerName, bool isChangeChildren) {
    if (!obj) return;
    const int layer = engine::Layers::NameToLayer(layerName);
    // Returning before the first SetLayer means an unknown name leaves the whole tree as it was,
    // not half moved.
    if (layer < 0) {
        engine::Log("Common.SetLayer: no layer named \"" + std::string(layerName) + "\"");
        return;
    }
    obj->SetLayer(layer);
    if (!isChangeChildren) return;
    for (engine::Transform* child : obj->transform().children()) {
        SetLayer(&child->sceneObject(), layerName, true);
    }
}

engine::Transform* Common::seekChildByName(const engine::Transform* root, std::string_view name) {
    return TransformExtensions::GetChildByName(root, name);
}

std::vector<engine::Transform*> Common::getChilds(const engine::Transform* root) {
    if (!root) return {};
    return root->children();
}
