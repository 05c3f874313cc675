/*
 * Feeds hand-made SDL mouse and finger events to FeedSdlEvent and checks what engine::Touch
 * reports through its subscriptions. Events go in first, then scene.Frame runs, and the counters
 * are read after it. Mouse y counts from the top, so y 60 on a screen 960 high is reported as 900.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/sdl_input.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"

namespace {

TEST(SdlInput, MouseActsAsOneFingerAndTouchesKeepTheirOwn) {
    engine::Scene scene;
    engine::Touch& touch = scene.GetOrAddSystem<engine::Touch>();
    touch.SetScreenSize(540, 960);
    int downs = 0, ups = 0;
    engine::Vec2 at;
    auto d = touch.fingerDown().Subscribe([&](const engine::FingerPtr& f) {
        ++downs;
        at = f->screenPosition;
    });
    auto u = touch.fingerUp().Subscribe([&](const engine::FingerPtr&) { ++ups; });

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 100;
    e.button.y = 60;  // from the top
    e.button.button = SDL_BUTTON_LEFT;
    FeedSdlEvent(e, touch, 1.0f);
    scene.Frame(0.016f);
    EXPECT_EQ(downs, 1);
    EXPECT_NEAR(at.x, 100, 1e-3);
    EXPECT_NEAR(at.y, 900, 1e-3) << "the touch layer counts y from the bottom";

    // A mouse event the platform made up from a touch is not a second finger.
    e.button.which = SDL_TOUCH_MOUSEID;
    FeedSdlEvent(e, touch, 1.0f);
    scene.Frame(0.016f);
    EXPECT_EQ(downs, 1);

    // The cleared event loses the SDL_TOUCH_MOUSEID mark, so this release counts as one from the
    // real mouse.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 100;
    e.button.y = 60;
    e.button.button = SDL_BUTTON_LEFT;
    FeedSdlEvent(e, touch, 1.0f);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    FeedSdlEvent(e, touch, 1.0f);
    scene.Frame(0.016f);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
    // Finger coordinates are fractions of the window: 0.5 * 540 = 270, and 960 - 0.25 * 960 = 720.
    EXPECT_NEAR(at.x, 270, 1e-3);
    EXPECT_NEAR(at.y, 720, 1e-3);
}

}  // namespace
