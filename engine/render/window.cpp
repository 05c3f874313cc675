/*
 * Owns SDL's video start-up, one window and its GL context, from opening to shutdown. Opening runs
 * in a fixed order: driver hint, video, GL attributes, window, context, then sizes. After that the
 * caller pumps events, draws, reads pixels if wanted and swaps. Resize events refresh the cached
 * sizes that the getters and the pixel reader use.
 */
#include "engine/render/window.h"

#include <SDL.h>
#include "engine/render/gl_api.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl_driver_pin.h"

namespace engine {
namespace {

bool IsOffscreenDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    // SDL picks its driver during video start-up, so the hint has to come first.
    if (settings.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log(std::string("Window: video start-up failed: ") + SDL_GetError());
        return nullptr;
    }
    // Created only once video is up: from here an early return runs the destructor, which balances
    // the start-up above.
    std::unique_ptr<Window> w(new Window());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    w->offscreen_ = IsOffscreenDriver(w->driver_.c_str());
#ifdef __EMSCRIPTEN__
    w->gles_ = true;  // the browser offers WebGL2: a GLES 3.0 context
#else
    w->gles_ = settings.gles;
#endif

    // SDL reads these attributes when it creates the window and context, so they are set before
    // both. The reset drops values left by an earlier window.
    SDL_GL_ResetAttributes();
    if (w->gles_) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (settings.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaaSamples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!w->window_) {
        Log(std::string("Window: could not be created: ") + SDL_GetError());
        return nullptr;  // the destructor shuts video down again
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log(std::string("Window: no GL context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // Headless swaps must not wait for a display that is not there.
    SDL_GL_SetSwapInterval(settings.vsync && !w->offscreen_ ? 1 : 0);
    PinGlDriver();
    // The window may not get the size asked for, so the real one is read back.
    w->RefreshSize();
    return w;
}

// The context goes before its window, and video last. Either handle may be null after a failed
// Open.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Window units and pixels differ on high-DPI displays: at scale 2, 540 x 960 units are 1080 x 1920
// pixels. Without a usable pixel size the window size stands in.
void Window::RefreshSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        drawableWidth_ = width_;
        drawableHeight_ = height_;
    }
}

// A quit does not end the loop, so events queued behind it still reach the handler. The flag is
// never reset, so later calls return false as well.
bool Window::PumpEvents(const EventHandler& handler) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        // Points at the local event, which the next poll overwrites: a handler must copy what it
        // wants to keep.
        out.sdl = &e;
        if (e.type == SDL_QUIT) {
            quitRequested_ = true;
            out.type = WindowEvent::Type::Quit;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Refreshed before the handler runs, so the window's getters already agree with the
            // event.
            RefreshSize();
            out.type = WindowEvent::Type::Resized;
            out.width = width_;
            out.height = height_;
            out.drawableWidth = drawableWidth_;
            out.drawableHeight = drawableHeight_;
        }
        if (handler) handler(out);
    }
    return !quitRequested_;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Reads the framebuffer bound in the current context, so this window's context must be current.
// Empty when the size is not positive.
Image Window::ReadPixels() const {
    Image out;
    const int w = drawableWidth_, h = drawableHeight_;
    if (w <= 0 || h <= 0) return out;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.width = w;
    out.height = h;
    out.pixels.resize(bottomUp.size());
    const size_t row = size_t(w) * 4;
    // GL returns the bottom row first: with h = 3, output row 0 comes from row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.pixels[size_t(y) * row], &bottomUp[size_t(h - 1 - y) * row], row);
    // Blending can leave any alpha in the frame, so the image is made opaque.
    for (size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return out;
}

}  // namespace engine
