/*
 * Checks how a material's float properties, keyword and queue number turn into the pipeline state
 * and render queue used for drawing. One parameterized test writes a whole set-up and compares the
 * resulting fields. The tests after it start from a bare Material and change little, so they pin
 * the defaults and fallbacks. No scene or device is needed, since PipelineStateOf and
 * RenderQueueOf work from the material alone.
 */
#include "engine/render/material_state.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The four set-ups the rendering-mode switch writes, as properties on a material.
struct ModeCase {
    const char* label;
    float src, dst, zwrite;
    const char* keyword;  // null: none
    // The Opaque row passes -1, and the queue resolved from that must not count as transparent.
    int queue;
    // What the renderer must make of them.
    BlendFactor wantSrc, wantDst;
    bool wantZWrite, wantPremultiply, wantAlphaTest, wantTransparent;
};

class RenderingModeTest : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

TEST_P(RenderingModeTest, PropertiesDriveBlendDepthQueueAndAlpha) {
    const ModeCase& c = GetParam();
    Material m;
    m.SetFloat("_SrcBlend", c.src);
    m.SetFloat("_DstBlend", c.dst);
    m.SetFloat("_ZWrite", c.zwrite);
    if (c.keyword) m.EnableKeyword(c.keyword);
    m.renderQueue = c.queue;
    const PipelineState s = PipelineStateOf(m);
    EXPECT_EQ(s.srcBlend, c.wantSrc);
    EXPECT_EQ(s.dstBlend, c.wantDst);
    EXPECT_EQ(s.zWrite, c.wantZWrite);
    EXPECT_EQ(s.premultiply, c.wantPremultiply);
    // The cutoff doubles as the alpha-test switch: zero or above means on, negative means off.
    // Only the sign matters here; the value itself is checked in the cutoff test below.
    EXPECT_EQ(s.alphaCutoff >= 0, c.wantAlphaTest);
    EXPECT_EQ(IsTransparentQueue(RenderQueueOf(m)), c.wantTransparent);
    EXPECT_EQ(s.shading, Shading::Lit);
}

// The blend numbers are codes to be decoded: Fade writes 5 and 10, which must come back as
// SrcAlpha and OneMinusSrcAlpha, while Transparent writes 1 and 10 and must also turn premultiply
// on. The label becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderingModeTest,
    ::testing::Values(ModeCase{"Opaque", 1, 0, 1, nullptr, -1, BlendFactor::One, BlendFactor::Zero,
                               true, false, false, false},
                      ModeCase{"Cutout", 1, 0, 1, "_ALPHATEST_ON", 2450, BlendFactor::One,
                               BlendFactor::Zero, true, false, true, false},
                      ModeCase{"Fade", 5, 10, 0, "_ALPHABLEND_ON", 3000, BlendFactor::SrcAlpha,
                               BlendFactor::OneMinusSrcAlpha, false, false, false, true},
                      ModeCase{"Transparent", 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000,
                               BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, true, false,
                               true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MaterialStateTest, UnsetPropertiesMeanAnOpaqueLitSurfaceInTheGeometryQueue) {
    Material m;
    const PipelineState s = PipelineStateOf(m);
    EXPECT_FALSE(s.blends());
    EXPECT_TRUE(s.zWrite);
    EXPECT_EQ(s.cull, CullMode::Back);
    EXPECT_LT(s.alphaCutoff, 0);
    EXPECT_EQ(RenderQueueOf(m), kQueueGeometry);
}

// The keyword alone switches the test on at 0.5. The state is asked for again after the property
// changes, because an earlier PipelineState is a separate value.
TEST(MaterialStateTest, CutoffDefaultsToHalfAndFollowsTheProperty) {
    Material m;
    m.EnableKeyword("_ALPHATEST_ON");
    EXPECT_FLOAT_EQ(PipelineStateOf(m).alphaCutoff, 0.5f);
    m.SetFloat("_Cutoff", 0.2f);
    EXPECT_FLOAT_EQ(PipelineStateOf(m).alphaCutoff, 0.2f);
}

// Source and destination have different fallbacks, One and Zero, which together give the opaque
// pair. One code is too high and the other negative, so both ends of the range are covered.
TEST(MaterialStateTest, BlendCodesOutsideTheTableFallBack) {
    Material m;
    m.SetFloat("_SrcBlend", 42);
    m.SetFloat("_DstBlend", -3);
    const PipelineState s = PipelineStateOf(m);
    EXPECT_EQ(s.srcBlend, BlendFactor::One);
    EXPECT_EQ(s.dstBlend, BlendFactor::Zero);
}

// The shader name alone picks these defaults; no property is set on the particle material.
TEST(MaterialStateTest, ParticleAndUnlitShadersHaveTheirOwnDefaults) {
    Material p;
    p.shader = "Particles";
    const PipelineState s = PipelineStateOf(p);
    EXPECT_EQ(s.shading, Shading::Unlit);
    EXPECT_TRUE(s.blends());
    EXPECT_FALSE(s.zWrite);
    EXPECT_EQ(s.cull, CullMode::Off);
    EXPECT_EQ(RenderQueueOf(p), kQueueTransparent);
    EXPECT_TRUE(TextureOf(p));  // the soft spot

    Material u;
    u.shader = "Unlit";
    // Code 0 means no culling, whereas leaving the property unset on a default material gives
    // Back.
    u.SetFloat("_Cull", 0);
    EXPECT_EQ(PipelineStateOf(u).shading, Shading::Unlit);
    EXPECT_EQ(PipelineStateOf(u).cull, CullMode::Off);
    EXPECT_EQ(RenderQueueOf(u), kQueueGeometry);
}

TEST(MaterialStateTest, EmissionComesFromItsColourProperty) {
    Material m;
    EXPECT_EQ(EmissionOf(m), Color::Black());
    m.SetColor("_EmissionColor", {1, 0.5f, 0, 1});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(EmissionOf(m), (Color{1, 0.5f, 0, 1}));
}
