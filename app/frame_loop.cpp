#include "app/frame_loop.h"

#include <thread>

#include "app/sdl_input.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

bool FrameLoop::Step(const FrameLoopSettings& settings) {
    constexpr double kFixedDt = 1.0 / 60.0;
    engine::Touch& touch = scene_.GetOrAddSystem<engine::Touch>();
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(scene_);
    if (window_) {
        const int w = window_->drawableWidth(), h = window_->drawableHeight();
        touch.SetScreenSize(w, h);
        ui.SetScreenSize(w, h);
        const float pixelScale = window_->width() > 0
                                     ? static_cast<float>(w) / static_cast<float>(window_->width())
                                     : 1.0f;
        const bool open = window_->PumpEvents([&](const engine::WindowEvent& e) {
            if (e.sdl) FeedSdlEvent(*e.sdl, touch, pixelScale);
        });
        if (!open) return false;  // closed: quit cleanly
    } else {
        // Headless runs see the default portrait screen, like the cameras do.
        touch.SetScreenSize(540, 960);
        ui.SetScreenSize(540, 960);
    }
    const auto now = Clock::now();
    double dt = kFixedDt;
    if (!settings.fixedStep && last_) dt = std::chrono::duration<double>(now - *last_).count();
    last_ = now;
    engine::PublisherSdk::Instance().Update();
    scene_.Frame(static_cast<float>(dt));
    ++stepped_;
    if (renderer_ && window_) {
        window_->MakeCurrent();
        overlay_.Clear();
        ui.BuildDrawList(overlay_);
        renderer_->Render(scene_, window_->drawableWidth(), window_->drawableHeight(), &overlay_);
        if (settings.screenshot && stepped_ == settings.screenshotFrame) {
            screenshotWritten_ = renderer_->CaptureToPng(*settings.screenshot);
            if (!screenshotWritten_)
                engine::Log("cannot write screenshot " + settings.screenshot->string());
        }
        window_->SwapBuffers();
    }
    return true;
}

int64_t FrameLoop::Run(const FrameLoopSettings& settings) {
    int64_t played = 0;
    while (!settings.frames || played < *settings.frames) {
        if (!Step(settings)) break;
        ++played;
        if (!settings.fixedStep) {
            // Hold the 60 fps target the game asks for.
            const int target =
                scene_.time().targetFrameRate > 0 ? scene_.time().targetFrameRate : 60;
            std::this_thread::sleep_until(*last_ + std::chrono::duration<double>(1.0 / target));
        }
    }
    return played;
}
