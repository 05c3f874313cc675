/*
 * Opens the window once per suite and shares it between tests, while SetUp gives each test a new
 * device and renderer on the window's context. Without a window the tests are skipped rather than
 * failed. A test that changes the window or the current context has to put it back.
 */
#pragma once
// One offscreen window with a GL 3.3 context for the tests that draw for real.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::WindowSettings s;
        s.offscreen = true;
        s.title = "render test";
        window_ = engine::Window::Open(s).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context could be had on this machine";
        window_->MakeCurrent();
        auto device = engine::CreateGlRenderDevice(false);
        ASSERT_TRUE(device) << "the GL device did not start";
        renderer_ = std::make_unique<engine::Renderer>(std::move(device));
    }
    // Runs while the window still exists, as releasing GL objects needs their context.
    void TearDown() override { renderer_.reset(); }

    static engine::Window* window_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// Inline, so that several test files can include this header and still share one definition.
inline engine::Window* GlWindowTest::window_ = nullptr;
