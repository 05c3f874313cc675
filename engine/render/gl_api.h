#pragma once
// The GL entry points: epoxy's loader natively; in the browser, WebGL2 through emscripten's
// GLES 3.0 headers (every call the renderer makes is GLES 3.0 already).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// True when the current context is desktop GL rather than GLES.
inline bool GlContextIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine
