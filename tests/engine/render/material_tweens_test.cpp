/*
 * Plays colour and alpha tweens on a renderer's material and checks what they write and when they
 * stop. The fixture gives one renderer a shared material; a test takes the renderer's own copy of
 * it, starts tweens on that copy and steps the scene, which drives the tween engine. Giving the
 * renderer new shared materials releases the copy, and the swap test relies on this.
 */
#include "engine/render/material_tweens.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace {

class MaterialTweens : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = scene.CreateObject("body")->AddComponent<MeshRenderer>();
        renderer->mesh = "Box";
        normal->SetColor({0.2f, 0.4f, 0.6f, 1});
        flash->SetColor({1, 1, 1, 1});
        renderer->SetSharedMaterials({normal});
    }
    // Each frame advances the scene by 0.05, so Run(10) covers 0.5, well past a tween lasting 0.2.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(0.05f);
    }

    Scene scene;
    // Must stay below scene: members are initialized in the order they are declared, and this one
    // needs the scene.
    TweenEngine& tweens = TweenEngine::Of(scene);
    MeshRenderer* renderer = nullptr;
    MaterialPtr normal = std::make_shared<Material>("Normal");
    MaterialPtr flash = std::make_shared<Material>("Flash");
};

TEST_F(MaterialTweens, ColourAndAlphaReachTheirEndsOnTheRenderersOwnCopy) {
    const MaterialPtr own = renderer->ownMaterial(0);
    ASSERT_TRUE(own);
    EXPECT_NE(own, normal);
    EXPECT_EQ(renderer->drawMaterials()[0], own);
    int completes = 0;
    TweenColor(tweens, own, {1, 0, 0, 1}, 0.2f).OnComplete([&] { ++completes; });
    TweenAlpha(tweens, own, 0.25f, 0.2f, "_EmissionColor");
    Run(10);
    EXPECT_EQ(own->color(), (Color{1, 0, 0, 1}));
    // The property was never set, so the tween starts from white as GetColor reports it, and red,
    // green and blue stay at 1.
    EXPECT_EQ(own->GetColor("_EmissionColor"), (Color{1, 1, 1, 0.25f})) << "only alpha moves";
    EXPECT_EQ(normal->color(), (Color{0.2f, 0.4f, 0.6f, 1})) << "the shared one is left alone";
    EXPECT_EQ(completes, 1);
    // A slot past the last material gives null.
    EXPECT_EQ(renderer->ownMaterial(9), nullptr);
}

// A hit flash hands the renderer other materials while a tint plays on its own copy, which
// is freed there and then; the tween must stop without writing into it or into what replaced
// it (the sanitizer build reports any write into the freed copy).
TEST_F(MaterialTweens, AMaterialSwappedMidTweenEndsTheTweenQuietly) {
    struct Case {
        const char* name;
        bool alpha;
        // Covers a tween whose material is gone before it has had a single frame.
        bool swapBeforeStart;
    };
    for (const Case c : {Case{"colour", false, false}, Case{"alpha", true, false},
                         Case{"swapped before the first frame", false, true}}) {
        SCOPED_TRACE(c.name);
        // The previous round left the flash material on the renderer, so each round puts the
        // normal one back and takes a fresh copy.
        renderer->SetSharedMaterials({normal});
        // A weak pointer, so the test does not keep the copy alive itself. The pointers made by
        // lock() below last only until the end of their statement.
        std::weak_ptr<Material> copy = renderer->ownMaterial(0);
        int callbacks = 0;
        TweenHandle t = c.alpha ? TweenAlpha(tweens, copy.lock(), 0, 0.5f)
                                : TweenColor(tweens, copy.lock(), {0, 0, 0, 1}, 0.5f);
        // Both callbacks share one counter, so zero proves that neither completion nor kill was
        // reported.
        t.OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
        // Three frames reach 0.15 of 0.5, so the swap lands in the middle of the tween.
        if (!c.swapBeforeStart) Run(3);
        renderer->SetSharedMaterials({flash});
        EXPECT_TRUE(copy.expired()) << "the swap let the copy go";
        Run(20);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(callbacks, 0);
        EXPECT_EQ(flash->color(), (Color{1, 1, 1, 1}));
        EXPECT_EQ(normal->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    }
}

TEST_F(MaterialTweens, ANullMaterialGivesATweenThatNeverPlays) {
    TweenHandle t = TweenColor(tweens, nullptr, {1, 0, 0, 1}, 0.1f);
    Run(3);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
