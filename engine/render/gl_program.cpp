/*
 * Builds GLSL programs from source text in the current GL context and logs the driver's message
 * when a stage fails. LinkProgram adds the version header and defines to both sources, compiles
 * them through Compile and links the result, which the caller then owns. CheckGlShaders runs the
 * built-in sources through the same path and throws the programs away.
 */
#include "engine/render/gl_program.h"

#include "engine/render/gl_api.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"

namespace engine {
namespace gl {
namespace {

// Returns 0 on failure, with the shader object already deleted, so the caller has nothing to
// release.
GLuint Compile(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        Log(std::string("Shader ") + what + " failed to compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkProgram(const char* vs, const char* fs, bool gles, const char* what,
                     const char* defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, gl_shaders::WithHeader(vs, gles, defines), what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, gl_shaders::WithHeader(fs, gles, defines), what);
    // Either stage may have failed alone, so the one that compiled must be freed here.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting only marks attached shaders; GL keeps them until the program goes, so deleting the
    // program later frees them too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof(info) - 1, nullptr, info);
        Log(std::string("Shader ") + what + " failed to link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gl

bool CheckGlShaders(bool gles) {
    // Each variant is the same source under different defines, so one can fail while the others
    // build.
    for (unsigned v = 0; v < gl_shaders::kSurfaceVariants; ++v) {
        const std::string defines = gl_shaders::SurfaceDefines(v);
        GLuint p = gl::LinkProgram(gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment, gles,
                                   "surface", defines.c_str());
        if (!p) return false;
        glDeleteProgram(p);
    }
    const char* others[2][3] = {
        {gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, "sky"},
        {gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, "overlay"}};
    for (auto& s : others) {
        GLuint p = gl::LinkProgram(s[0], s[1], gles, s[2]);
        if (!p) return false;
        glDeleteProgram(p);
    }
    return true;
}

}  // namespace engine
