// Warming the pipelines up draws on the real device with every surface program and blend
// state: afterwards the GL has no error to report and the next frame is drawn exactly as it
// would have been without it (no state or pixel left behind).
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pipeline_warm_up.h"
#include "gl_window_fixture.h"

using namespace engine;

namespace {

void BuildScene(Scene& scene) {
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 1.5f, -4});
    cam->AddComponent<Camera>();
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
    const char* meshes[] = {"Cube", "Sphere", "Capsule"};
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = scene.CreateObject(meshes[i]);
        o->transform().SetPosition({float(i) * 1.5f - 1.5f, 1, 0});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = meshes[i];
        auto m = std::make_shared<Material>("Paint");
        m->SetColor({0.8f, 0.3f + 0.2f * float(i), 0.2f, i == 2 ? 0.5f : 1.0f});
        if (i == 2) {  // see-through, as the rendering-mode switch writes it
            m->SetFloat("_SrcBlend", 5);
            m->SetFloat("_DstBlend", 10);
            m->SetFloat("_ZWrite", 0);
            m->EnableKeyword("_ALPHABLEND_ON");
            m->renderQueue = 3000;
        }
        r->SetSharedMaterial(m);
    }
}

Image Draw(Renderer& renderer, Scene& scene, int w, int h) {
    renderer.Render(scene, w, h);
    return renderer.Capture();
}

}  // namespace

TEST_F(GlWindowTest, WarmUpLeavesNoErrorAndTheNextFrameUnchanged) {
    Scene scene;
    BuildScene(scene);
    scene.Frame(0);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    const Image before = Draw(*renderer_, scene, w, h);
    ASSERT_GT(before.width, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    WarmUpPipelines(renderer_->device(), w, h);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Image after = Draw(*renderer_, scene, w, h);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    EXPECT_TRUE(after.pixels == before.pixels) << "the warm-up changed the next frame";
}
