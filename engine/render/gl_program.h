#pragma once
// Compiling and linking the built-in GLSL programs in the current context.
namespace engine {

// Compiles and links every built-in program in the current context; false with a log line
// on the first failure. Lets tests check the GLES variant of the shaders.
bool CheckGlShaders(bool gles);

namespace gl {

// The linked program, or 0 with one log line naming `what` and the compiler's message.
// `defines` ("#define X 1\n" lines) go after the version header.
unsigned LinkProgram(const char* vertex, const char* fragment, bool gles, const char* what,
                     const char* defines = nullptr);

}  // namespace gl
}  // namespace engine
