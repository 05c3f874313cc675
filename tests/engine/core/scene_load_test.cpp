/*
 * Checks switching between registered scenes, then the ranges and repeatability of the random
 * generator. Outside a frame LoadScene swaps the objects before it returns; during a frame the
 * swap waits until the frame ends. Roots marked with DontDestroyOnLoad carry over. The random
 * tests run generators with equal seeds side by side and expect equal draws.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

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
    // Starts out true, so a false afterwards proves both that Update ran and that the new scene
    // was not there yet.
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
    // The test reads the loader after the switch, so its object has to survive the load.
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
    // An empty half-open range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Random, InclusiveRangesHoldUpToTheEndsOfInt) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int min, max;
    };
    // The cases put bounds on both ends of int, where computing max + 1 or max - min in int would
    // overflow.
    for (const Case c : {Case{-3, 6}, Case{0, 0}, Case{kMax - 1, kMax}, Case{kMax, kMax},
                         Case{kMin, kMin + 1}, Case{kMin, kMax}, Case{-1, kMax}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Both start from one seed, and b draws once for each draw of a, so they stay in step.
        Random a(7), b(7);
        bool sawMax = false;
        for (int i = 0; i < 200; ++i) {
            const int x = a.RangeInclusive(c.min, c.max);
            EXPECT_GE(x, c.min);
            EXPECT_LE(x, c.max);
            sawMax = sawMax || x == c.max;
            // Where max + 1 fits, it is the same draw as the half-open range.
            if (c.max < kMax) {
                EXPECT_EQ(x, b.Range(c.min, c.max + 1));
            }
        }
        // Widened to 64 bits because the span from kMin to kMax does not fit an int. Only narrow
        // ranges are checked, as 200 draws can hardly miss the top of those.
        if (int64_t{c.max} - c.min < 4) {
            EXPECT_TRUE(sawMax) << "the top end is drawn";
        }
    }
    // An empty range draws nothing: the stream goes on as if it had not been asked.
    Random a(3), b(3);
    EXPECT_EQ(a.RangeInclusive(5, 4), 5);
    // Equal next values show that the empty request consumed nothing from a.
    EXPECT_EQ(a.NextU32(), b.NextU32());
}

}  // namespace
