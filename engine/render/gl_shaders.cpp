/*
 * Holds the GLSL bodies of the surface, sky and overlay programs, and builds the text that is
 * compiled from them. SurfaceDefines turns a variant number into #define lines, and WithHeader
 * joins version header, defines and body in that order. The bodies carry no #version line, so they
 * do not compile as they stand. Both surface stages need the same defines: v_light is declared
 * under LIT in each, and a fragment stage that reads it fails to link against a vertex stage built
 * without it.
 */
#include "engine/render/gl_shaders.h"

namespace engine::gl_shaders {

// Lit or unlit surfaces, instanced: each instance brings its model matrix and colour.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_emission;

uniform mat4 u_viewProj;
uniform float u_outline;
uniform float u_outlineFromCenter;
#ifdef LIT
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
out vec3 v_light;
#endif

out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec3 v_worldPos;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    mat3 m = mat3(model);
    // Inverse-transpose of a rotation-and-scale matrix, without a matrix inverse.
    vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12),
                          1.0 / max(dot(m[1], m[1]), 1e-12),
                          1.0 / max(dot(m[2], m[2]), 1e-12));
    vec3 n = normalize(m * (a_normal * invScale2));
    vec4 world = model * vec4(a_position, 1.0);
    if (u_outline > 0.0) {
        vec3 out_dir = m * a_position;
        if (u_outlineFromCenter < 0.5 || dot(out_dir, out_dir) < 1e-10) out_dir = n;
        world.xyz += normalize(out_dir) * u_outline;
    }
#ifdef LIT
    // Per vertex: a rasteriser in software pays for every lit pixel, and on these smooth,
    // low-detail shapes the light changes slowly across a triangle. Slightly wrapped lambert:
    // the terminator is soft, faces turned away keep shape from the sky-to-ground ambient.
    float wrap = clamp(dot(n, u_toLight) * 0.85 + 0.15, 0.0, 1.0);
    v_light = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5) + u_lightColor * wrap;
#endif
    v_uv = a_uv;
    v_color = a_color * i_color;
    v_emission = i_emission.rgb;
    v_worldPos = world.xyz;
    gl_Position = u_viewProj * world;
}
)";

// The order of the steps matters. The alpha test sees texture times colour before any lighting.
// The shoulder rescales only lit colour, so emission, added afterwards, can still go past 1. Fog
// then covers surface and emission alike, and premultiplying comes last so that the fog colour is
// scaled by alpha too. Shoulder example: a peak of 1.0 becomes 0.8 + 0.2 * (1 - exp(-1)), about
// 0.93, and all three channels shrink by that same factor. Fog example: with start 10 and end 30,
// a point 25 away keeps (30 - 25) / 20 = 0.25 of its colour.
const char* const kSurfaceFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_worldPos;
#ifdef LIT
in vec3 v_light;
#endif

uniform sampler2D u_texture;
uniform vec3 u_cameraPos;
uniform vec2 u_fog;  // start, end
uniform vec3 u_fogColor;
uniform float u_alphaCutoff;
uniform float u_premultiply;

layout(location = 0) out vec4 o_color;

void main() {
#ifdef TEXTURED
    // Images are stored top row first; meshes put v = 0 at the bottom.
    vec4 albedo = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) * v_color;
#else
    vec4 albedo = v_color;
#endif
#ifdef ALPHA_TEST
    // Only in its own variant: a shader that may discard loses the early depth test.
    if (albedo.a < u_alphaCutoff) discard;
#endif
    vec3 rgb = albedo.rgb;
#ifdef LIT
    rgb *= v_light;
    // A soft shoulder instead of clipping: bright lit colours keep their hue.
    float peak = max(rgb.r, max(rgb.g, rgb.b));
    if (peak > 0.8) rgb *= (0.8 + 0.2 * (1.0 - exp((0.8 - peak) * 5.0))) / peak;
#endif
    rgb += v_emission;
#ifdef FOG
    float d = length(v_worldPos - u_cameraPos);
    float keep = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
    rgb = mix(u_fogColor, rgb, keep);
#endif
    if (u_premultiply > 0.5) rgb *= albedo.a;
    o_color = vec4(rgb, albedo.a);
}
)";

// One triangle over the whole viewport at the far plane; the colour comes from the view
// direction of each pixel.
const char* const kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far-plane point in homogeneous form is linear across the screen: done per corner.
    v_far = u_invViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The vertex stage places ids 0, 1 and 2 at (-1,-1), (3,-1) and (-1,3), which covers the viewport
// without a vertex buffer. The division by v_far.w has to stay here, per pixel, because the
// divided position would not interpolate linearly. The height h runs from -1 to 1; the lower half
// passes -h, since pow is undefined for a negative base. With an exponent of 1, h = 0.25 gives a
// quarter of u_top and three quarters of u_horizon.
const char* const kSkyFragment = R"(
in vec4 v_far;
uniform vec3 u_cameraPos;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_exponent;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 dir = normalize(v_far.xyz / v_far.w - u_cameraPos);
    float h = dir.y;
    vec3 rgb = h >= 0.0 ? mix(u_horizon, u_top, pow(h, u_exponent))
                        : mix(u_horizon, u_bottom, pow(-h, u_exponent));
    o_color = vec4(rgb, 1.0);
}
)";

// Positions are in the units of u_screen, with the origin at the top left and y pointing down, so
// y is flipped for clip space. On an 800 by 600 screen the point (200, 150) lands at (-0.5, 0.5).
// Both parts of u_screen must be non-zero. Unlike the surface shader, v is used unflipped: v = 0
// is the top row of the image.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0,
                       1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Straight alpha throughout: textures and vertex colours are not premultiplied.
const char* const kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

// Variant 6, for example, is 2 + 4 and yields the TEXTURED and LIT lines; 0 yields an empty
// string. The shaders test with #ifdef, so a feature is switched off by leaving its line out, not
// by defining it as 0.
std::string SurfaceDefines(unsigned variant) {
    std::string s;
    if (variant & kSurfaceAlphaTest) s += "#define ALPHA_TEST 1\n";
    if (variant & kSurfaceTextured) s += "#define TEXTURED 1\n";
    if (variant & kSurfaceLit) s += "#define LIT 1\n";
    if (variant & kSurfaceFog) s += "#define FOG 1\n";
    return s;
}

std::string WithHeader(const char* body, bool gles, const char* defines) {
    // GLSL wants #version ahead of everything but comments and white space, so nothing may be put
    // before this. GLES fragment shaders have no default float precision, hence the precision
    // lines.
    std::string s = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\n";
    // Null means no defines; appending a null pointer to a std::string would be undefined.
    if (defines) s += defines;
    s += body;
    return s;
}

}  // namespace engine::gl_shaders
