#pragma once
// The program's window with its GL context (SDL2). Portrait 540 x 960 by default,
// resizable and high-DPI aware. With `offscreen` (or SDL_VIDEODRIVER=offscreen in the
// environment) nothing appears on a screen but GL works the same, which is what CI uses.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/image.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
    std::string title = "Game";
    int width = 540;  // window units
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool offscreen = false;  // force SDL's offscreen video driver
    bool vsync = true;       // always off when offscreen: there is no display to wait for
    bool hidden = false;
    bool gles = false;  // a GLES 3.0 context instead of GL 3.3 core
    int msaaSamples = 0;
};

struct WindowEvent {
    enum class Type { Quit, Resized, Other };
    Type type = Type::Other;
    int width = 0, height = 0;                  // Resized: new size in window units
    int drawableWidth = 0, drawableHeight = 0;  // Resized: new size in pixels
    const SDL_Event* sdl = nullptr;             // the raw event, for the input layer
};

class Window {
public:
    // Null with one log line when the video driver or a GL context cannot be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    using EventHandler = std::function<void(const WindowEvent&)>;
    // Hands every pending event to the handler (raw SDL events as Other, plus Quit and
    // Resized). Returns false once a quit was asked for.
    bool PumpEvents(const EventHandler& handler = {});
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Read pixels before swapping: afterwards the back buffer's contents are undefined.
    void SwapBuffers();
    // The drawn frame, top row first.
    Image ReadPixels() const;
    void MakeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    bool offscreen() const { return offscreen_; }
    bool gles() const { return gles_; }
    const std::string& videoDriver() const { return driver_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    int width_ = 0, height_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool offscreen_ = false;
    bool gles_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
