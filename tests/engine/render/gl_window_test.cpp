/*
 * Checks the window by itself: its starting state, how SDL events reach the PumpEvents callback,
 * and the row order of ReadPixels. Events are queued through SDL first and then pumped, so no real
 * input is needed. The window is shared with the other tests of the suite, which is why a changed
 * size is set back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "gl_window_fixture.h"

using namespace engine;

TEST_F(GlWindowTest, OpensPortraitOffscreenWithoutVsync) {
    EXPECT_TRUE(window_->offscreen());
    EXPECT_EQ(window_->width(), 540);
    EXPECT_EQ(window_->height(), 960);
    // The drawable can have more pixels than the window's size on high density screens, hence a
    // lower bound.
    EXPECT_GE(window_->drawableWidth(), 540);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

TEST_F(GlWindowTest, PumpReportsRawEventsAndQuit) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    finger.tfinger.fingerId = 3;
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    bool sawFinger = false, sawQuit = false;
    const bool keepGoing = window_->PumpEvents([&](const WindowEvent& e) {
        // Inside the lambda a failed ASSERT leaves just this call, not the test; the flags checked
        // afterwards catch an event that was missed.
        ASSERT_NE(e.sdl, nullptr);
        if (e.sdl->type == SDL_FINGERDOWN) {
            // A touch has no event type of its own here, so it arrives as Other with the SDL event
            // attached.
            sawFinger = e.type == WindowEvent::Type::Other && e.sdl->tfinger.fingerId == 3 &&
                        e.sdl->tfinger.x == 0.25f;
        }
        if (e.type == WindowEvent::Type::Quit) sawQuit = true;
    });
    EXPECT_TRUE(sawFinger);
    EXPECT_TRUE(sawQuit);
    EXPECT_FALSE(keepGoing);
    EXPECT_TRUE(window_->quitRequested());
}

TEST_F(GlWindowTest, ResizeIsReportedWithTheNewSizes) {
    SDL_SetWindowSize(window_->sdlWindow(), 600, 800);
    WindowEvent resized;
    window_->PumpEvents([&](const WindowEvent& e) {
        if (e.type == WindowEvent::Type::Resized) resized = e;
    });
    // Restored before the checks, because a failing ASSERT would otherwise leave the next tests
    // with a 600 x 800 window. The second pump lets the window take in the old size.
    SDL_SetWindowSize(window_->sdlWindow(), 540, 960);
    window_->PumpEvents();
    ASSERT_EQ(resized.type, WindowEvent::Type::Resized);
    EXPECT_EQ(resized.width, 600);
    EXPECT_EQ(resized.height, 800);
    EXPECT_GE(resized.drawableWidth, 600);
    EXPECT_EQ(window_->width(), 540);
}

TEST_F(GlWindowTest, ReadPixelsReturnsTheFrameTopRowFirst) {
    // A red camera over the top half of the frame and a blue one over the bottom half.
    Scene scene;
    // Camera rectangles count y from the bottom, so 0.5 is the upper half and gets red.
    for (float y : {0.0f, 0.5f}) {
        auto* c = scene.CreateObject("Camera")->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = y > 0 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        c->rect = {0, y, 1, 0.5f};
    }
    renderer_->Render(scene, window_->drawableWidth(), window_->drawableHeight());
    const Image shot = window_->ReadPixels();
    ASSERT_EQ(shot.width, window_->drawableWidth());
    ASSERT_EQ(shot.height, window_->drawableHeight());
    const uint8_t* top = &shot.pixels[0];
    // The last four bytes are the bottom right pixel, which must be blue if the top row comes
    // first.
    const uint8_t* bottom = &shot.pixels[shot.pixels.size() - 4];
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
    EXPECT_EQ(bottom[3], 255);
}
