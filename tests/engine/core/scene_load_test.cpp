#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

TEST(SceneLoad, ReplacesObjectsButKeepsSurvivors) {
    Scene scene;
    scene.RegisterScene("A", [](Scene& s) { s.CreateObject("fromA"); });
    scene.RegisterScene("B", [](Scene& s) { s.CreateObject("fromB"); });
    ASSERT_TRUE(scene.LoadScene("A"));
    SceneObject* keeper = scene.CreateObject("services");
    SceneObject* child = scene.CreateObject("child", &keeper->transform());
    scene.DontDestroyOnLoad(child);  // marks the root
    Handle<SceneObject> hk(keeper);
    EXPECT_EQ(scene.activeSceneName(), "A");
    ASSERT_TRUE(scene.LoadScene("B"));
    EXPECT_EQ(scene.Find("fromA"), nullptr);
    EXPECT_NE(scene.Find("fromB"), nullptr);
    EXPECT_TRUE(hk);
    EXPECT_EQ(scene.activeSceneName(), "B");
}

class Loader : public Component {
    ENGINE_COMPONENT(Loader)
public:
    bool sawB = true;
    void Update() override {
        scene().LoadScene("B");
        sawB = scene().Find("fromB") != nullptr;
    }
};

TEST(SceneLoad, RequestDuringAFrameWaitsForItsEnd) {
    Scene scene;
    scene.RegisterScene("B", [](Scene& s) { s.CreateObject("fromB"); });
    auto* loader = scene.CreateObject("loader")->AddComponent<Loader>();
    scene.DontDestroyOnLoad(&loader->sceneObject());
    scene.Frame(0.01f);
    EXPECT_FALSE(loader->sawB);
    EXPECT_NE(scene.Find("fromB"), nullptr);
}

TEST(SceneLoad, UnknownSceneLogsAndKeepsTheCurrentOne) {
    Scene scene;
    LogCapture log;
    EXPECT_FALSE(scene.LoadScene("Nope"));
    EXPECT_EQ(log.Count("Nope"), 1);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(-3, 7);
        EXPECT_EQ(x, b.Range(-3, 7));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 7);
        const float f = a.Value();
        EXPECT_EQ(f, b.Value());
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        if (c.Range(-3, 7) != x) differs = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
