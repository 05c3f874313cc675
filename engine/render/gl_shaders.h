#pragma once
// GLSL sources of the built-in programs, written once for both desktop GL 3.3 core and
// GLES 3.0: only the version header differs.
#include <string>

namespace engine::gl_shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// The source with the version header (and default precision for GLES) and any #define
// lines in front.
std::string WithHeader(const char* body, bool gles, const char* defines = nullptr);

}  // namespace engine::gl_shaders
