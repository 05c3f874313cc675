/*
 * Checks that the frame rate counter measures real frame time, so a time scale of zero does not
 * stop it.
 */
#include "engine/ui/frame_rate_counter.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"

using namespace engine;

TEST(FrameRateCounter, ShowsTheRealFrameRateEvenWhenTheGameStandsStill) {
    Scene scene;
    ui::FrameRateCounter* counter = ui::FrameRateCounter::Create(scene);
    ASSERT_NE(counter, nullptr);
    scene.time().timeScale = 0;  // an advert is up: the count goes on in real time
    for (int i = 0; i < 40; ++i)
        scene.Frame(1.0f / 60);
    EXPECT_NEAR(counter->shownRate(), 60, 1);
    EXPECT_EQ(counter->GetComponent<ui::Text>()->text, "60 fps");
    // 40 frames of 1/30 s last 1.33 s, enough for the earlier 60 to drop out of the figure.
    for (int i = 0; i < 40; ++i)
        scene.Frame(1.0f / 30);
    EXPECT_NEAR(counter->shownRate(), 30, 1);
}
