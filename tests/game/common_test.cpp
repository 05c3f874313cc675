// Rendering modes of the standard material.
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "game/base/common.h"
#include "gtest/gtest.h"

namespace {

// A material left in a state every mode must overwrite.
engine::Material Dirty() {
    engine::Material m("body");
    m.SetOverrideTag("RenderType", "Stale");
    // 7 and 1234 match no row of the table below, so a field that a mode forgets to write keeps
    // its stale value and fails the comparison.
    m.SetFloat("_SrcBlend", 7);
    m.SetFloat("_DstBlend", 7);
    m.SetFloat("_ZWrite", 7);
    m.EnableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_ALPHABLEND_ON");
    m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    m.EnableKeyword("_EMISSION");
    m.renderQueue = 1234;
    return m;
}

TEST(SetRenderingMode, EachModeSetsItsBlendSetup) {
    struct Case {
        RenderingMode mode;
        const char* renderType;  // "" = no override left
        float src, dst, zWrite;
        const char* keywordOn;  // nullptr = all three off
        int queue;
    };
    const Case cases[] = {
        {RenderingMode::Opaque, "", 1, 0, 1, nullptr, -1},
        {RenderingMode::Cutout, "TransparentCutout", 1, 0, 1, "_ALPHATEST_ON", 2450},
        {RenderingMode::Fade, "Transparent", 5, 10, 0, "_ALPHABLEND_ON", 3000},
        {RenderingMode::Transparent, "Transparent", 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        engine::Material m = Dirty();
        Common::SetRenderingMode(m, c.mode);
        EXPECT_EQ(m.GetFloat("_Mode"), static_cast<float>(static_cast<int>(c.mode)));
        // Opaque has an empty renderType, so the lookup must fall through to the default given
        // here; the stale tag would come back if the override were kept.
        EXPECT_EQ(m.GetTag("RenderType", "<none>"), *c.renderType ? c.renderType : "<none>");
        EXPECT_EQ(m.GetFloat("_SrcBlend"), c.src);
        EXPECT_EQ(m.GetFloat("_DstBlend"), c.dst);
        EXPECT_EQ(m.GetFloat("_ZWrite"), c.zWrite);
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
            // A null keywordOn ends the test before the comparison, so Opaque expects false three
            // times. For Fade only _ALPHABLEND_ON gives true, although all three were on
            // beforehand.
            const bool on = c.keywordOn && std::string(k) == c.keywordOn;
            EXPECT_EQ(m.IsKeywordEnabled(k), on) << k;
        }
        EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));  // other keywords are left alone
        EXPECT_EQ(m.renderQueue, c.queue);
    }
}

TEST(SetRenderingMode, UnknownModeOnlySetsModeNumber) {
    engine::Material m = Dirty();
    // 7 is none of the four modes. It still lands in _Mode, while the rest keeps what Dirty gave
    // it: the 7 in _SrcBlend is the old blend value, not the mode.
    Common::SetRenderingMode(m, static_cast<RenderingMode>(7));
    EXPECT_EQ(m.GetFloat("_Mode"), 7.0f);
    EXPECT_EQ(m.GetTag("RenderType"), "Stale");
    EXPECT_EQ(m.GetFloat("_SrcBlend"), 7.0f);
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.renderQueue, 1234);
}

TEST(SetRenderingMode, FadeBackToOpaqueRestoresTheOpaqueSetup) {
    engine::Material m("body");
    Common::SetRenderingMode(m, RenderingMode::Fade);
    // Fade left depth writing at 0 and the queue at 3000; going back has to undo each of them, not
    // just set the mode number.
    Common::SetRenderingMode(m, RenderingMode::Opaque);
    EXPECT_EQ(m.GetTag("RenderType"), "");
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.GetFloat("_ZWrite"), 1.0f);
    EXPECT_EQ(m.renderQueue, -1);
}

}  // namespace
