/*
 * Plays the game a frame at a time. Each step feeds window events into touch and text input,
 * settles the time step, lets the beforeFrame hook adjust it, runs the scene and then draws if
 * there is both a window and a renderer. A drawn frame is left pending and swapped in when the
 * next one starts drawing, so one step's work reaches the screen during the following step.
 */
#include "app/frame_loop.h"

#include <algorithm>
#include <thread>

#include "app/sdl_input.h"
#include "engine/core/frame_profile.h"
#include "engine/core/log.h"
#include "engine/input/text_input.h"
#include "engine/input/touch.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

FrameLoop::FrameLoop(engine::Scene& scene, engine::Window* window, engine::Renderer* renderer,
                     FrameLoopSettings settings)
    : scene_(scene),
      window_(window),
      renderer_(renderer),
      settings_(std::move(settings)),
      last_(Clock::now()) {
    if (settings_.stats) engine::FrameProfile::Instance().SetEnabled(true);
}

FrameLoop::~FrameLoop() {
    // The last drawn frame would otherwise never be shown. The window must therefore outlive the
    // loop.
    if (presentPending_ && !closed_) window_->SwapBuffers();
    if (settings_.stats) engine::FrameProfile::Instance().SetEnabled(false);
}

int64_t FrameLoop::Run() {
    // played_ carries over between calls: with a limit of 600 and 10 frames already stepped, Run
    // plays 590 more.
    while (!settings_.frames || played_ < *settings_.frames) {
        if (!Step()) break;
    }
    return played_;
}

bool FrameLoop::Step() {
    if (closed_) return false;
    constexpr double kFixedDt = 1.0 / 60.0;
    engine::FrameProfile& profile = engine::FrameProfile::Instance();
    profile.BeginFrame();
    engine::Touch& touch = scene_.GetOrAddSystem<engine::Touch>();
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(scene_);
    if (window_) {
        const int w = window_->drawableWidth(), h = window_->drawableHeight();
        touch.SetScreenSize(w, h);
        ui.SetScreenSize(w, h);
        engine::TextInput& text = scene_.GetOrAddSystem<engine::TextInput>();
        if (!text.keyboard) text.keyboard = ShowSdlKeyboard;
        // Turns window coordinates into drawable pixels: a 1080-pixel drawable on a 540-wide
        // window gives 2. A zero width falls back to 1 instead of dividing by zero.
        const float pixelScale = window_->width() > 0
                                     ? static_cast<float>(w) / static_cast<float>(window_->width())
                                     : 1.0f;
        const bool open = window_->PumpEvents([&](const engine::WindowEvent& e) {
            if (!e.sdl) return;
            FeedSdlEvent(*e.sdl, touch, pixelScale);
            FeedSdlText(*e.sdl, text);
        });
        if (!open) {
            // Closes the BeginFrame above; the times are dropped, so the unplayed frame stays out
            // of the statistics.
            profile.EndFrame();
            closed_ = true;  // closed: quit cleanly
            return false;
        }
    } else {
        // Headless runs see the default portrait screen, like the cameras do.
        touch.SetScreenSize(540, 960);
        ui.SetScreenSize(540, 960);
    }
    double dt = kFixedDt;
    const auto now = Clock::now();
    if (!settings_.fixedStep) dt = std::chrono::duration<double>(now - last_).count();
    // Updated with a fixed step too, because the pacing below sleeps relative to it.
    last_ = now;
    if (settings_.beforeFrame) settings_.beforeFrame(played_ + 1, dt);
    engine::PublisherSdk::Instance().Update();
    scene_.Frame(static_cast<float>(dt));
    ++played_;
    if (renderer_ && window_) {
        window_->MakeCurrent();
        ui.BuildDrawList(overlay_);
        engine::PhaseScope render(engine::FramePhase::Render);
        // The previous frame reaches the screen only now: a software rasteriser's threads
        // filled it while this frame's game ran, instead of the game waiting for them.
        if (presentPending_) window_->SwapBuffers();
        renderer_->Render(scene_, window_->drawableWidth(), window_->drawableHeight(), &overlay_);
        // played_ was already raised, so it equals this frame's number counted from 1.
        if (settings_.screenshot && played_ == settings_.screenshotFrame) {
            screenshotWritten_ = renderer_->CaptureToPng(*settings_.screenshot);
            if (!screenshotWritten_)
                engine::Log("cannot write screenshot " + settings_.screenshot->string());
        }
        renderer_->device().Flush();
        presentPending_ = true;
        if (settings_.stats) {
            const engine::DeviceStats& d = renderer_->device().stats();
            ++draws_.frames;
            draws_.drawCalls += d.drawCalls + d.skies + d.overlayCommands;
            draws_.triangles += d.triangles;
            draws_.instances += d.instances;
            draws_.occluded += renderer_->stats().occluded;
            draws_.maxDrawCalls =
                std::max(draws_.maxDrawCalls, d.drawCalls + d.skies + d.overlayCommands);
        }
    }
    const engine::FrameTimes times = profile.EndFrame();
    if (settings_.stats) stats_.Add(times);
    if (settings_.paced) {
        // Hold the 60 fps target the game asks for.
        const int target = scene_.time().targetFrameRate > 0 ? scene_.time().targetFrameRate : 60;
        // Measured from this frame's start: at 60 fps, 10 ms of work leaves about 6.7 ms of sleep.
        // A late frame doesn't sleep, and the next deadline counts from its own start, so lost
        // time is not caught up.
        std::this_thread::sleep_until(last_ + std::chrono::duration<double>(1.0 / target));
    }
    return true;
}
