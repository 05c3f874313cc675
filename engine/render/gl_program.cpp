#include "engine/render/gl_program.h"

#include "engine/render/gl_api.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"

namespace engine {
namespace gl {
namespace {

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
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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
    const char* sources[4][4] = {
        {gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment, "surface", nullptr},
        {gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment, "surface",
         "#define ALPHA_TEST 1\n"},
        {gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, "sky", nullptr},
        {gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, "overlay", nullptr}};
    for (auto& s : sources) {
        GLuint p = gl::LinkProgram(s[0], s[1], gles, s[2], s[3]);
        if (!p) return false;
        glDeleteProgram(p);
    }
    return true;
}

}  // namespace engine
