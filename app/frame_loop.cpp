#include "app/frame_loop.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

int64_t FrameLoop::Run(const FrameLoopSettings& settings) {
    using Clock = std::chrono::steady_clock;
    constexpr double kFixedDt = 1.0 / 60.0;
    auto last = Clock::now();
    int64_t played = 0;
    while (!settings.frames || played < *settings.frames) {
        if (window_ && !window_->PumpEvents()) break;  // closed: quit cleanly
        double dt = kFixedDt;
        if (!settings.fixedStep) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine::PublisherSdk::Instance().Update();
        scene_.Frame(static_cast<float>(dt));
        ++played;
        if (renderer_ && window_) {
            window_->MakeCurrent();
            renderer_->Render(scene_, window_->drawableWidth(), window_->drawableHeight());
            if (settings.screenshot && played == settings.screenshotFrame) {
                screenshotWritten_ = renderer_->CaptureToPng(*settings.screenshot);
                if (!screenshotWritten_)
                    engine::Log("cannot write screenshot " + settings.screenshot->string());
            }
            window_->SwapBuffers();
        }
        if (!settings.fixedStep) {
            // Hold the 60 fps target the game asks for.
            const int target =
                scene_.time().targetFrameRate > 0 ? scene_.time().targetFrameRate : 60;
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / target));
        }
    }
    return played;
}
