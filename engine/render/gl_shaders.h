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

// The surface program is built in variants, so that a pixel pays only for what its material
// uses (a software rasteriser runs every line of a shader for every pixel): alpha test,
// texture, lighting and fog, each a bit of the variant number.
enum SurfaceFeature : unsigned {
    kSurfaceAlphaTest = 1,
    kSurfaceTextured = 2,
    kSurfaceLit = 4,
    kSurfaceFog = 8,
};
inline constexpr unsigned kSurfaceVariants = 16;
// The #define lines of a variant.
std::string SurfaceDefines(unsigned variant);

// The source with the version header (and default precision for GLES) and any #define
// lines in front.
std::string WithHeader(const char* body, bool gles, const char* defines = nullptr);

}  // namespace engine::gl_shaders
