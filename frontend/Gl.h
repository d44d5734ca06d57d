// The OpenGL functions the frontend uses, loaded at run time through SDL (no GL library linked).
#pragma once

#include <SDL2/SDL_opengl.h>  // GL types and constants; its prototypes are never called

#include <initializer_list>

namespace horde::gl {

// X(return type, name without the "gl" prefix, parameter list). Only functions that OpenGL ES
// 3.0 also has, so that the phone build can share the renderer.
#define HORDE_GL_FUNCTIONS(X)                                                                \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                      \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                       \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                \
    X(void, Clear, (GLbitfield))                                                             \
    X(void, Enable, (GLenum))                                                                \
    X(void, Disable, (GLenum))                                                               \
    X(void, BlendFunc, (GLenum, GLenum))                                                     \
    X(void, DepthFunc, (GLenum))                                                             \
    X(void, DepthMask, (GLboolean))                                                          \
    X(void, CullFace, (GLenum))                                                              \
    X(void, FrontFace, (GLenum))                                                             \
    X(void, PolygonOffset, (GLfloat, GLfloat))                                               \
    X(GLenum, GetError, (void))                                                              \
    X(const GLubyte*, GetString, (GLenum))                                                   \
    X(void, PixelStorei, (GLenum, GLint))                                                    \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))             \
    X(void, Finish, (void))                                                                  \
    X(void, Flush, (void))                                                                   \
    X(void, GenTextures, (GLsizei, GLuint*))                                                 \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                        \
    X(void, BindTexture, (GLenum, GLuint))                                                   \
    X(void, ActiveTexture, (GLenum))                                                         \
    X(void, TexImage2D,                                                                      \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))          \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                          \
    X(void, TexImage3D,                                                                      \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(void, DrawBuffers, (GLsizei, const GLenum*))                                           \
    X(void, ReadBuffer, (GLenum))                                                            \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                   \
    X(void, GenerateMipmap, (GLenum))                                                        \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                  \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                         \
    X(void, BindBuffer, (GLenum, GLuint))                                                    \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                           \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                      \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                             \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                    \
    X(void, BindVertexArray, (GLuint))                                                       \
    X(void, EnableVertexAttribArray, (GLuint))                                               \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))   \
    X(void, VertexAttribDivisor, (GLuint, GLuint))                                           \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                            \
    X(void, DrawArraysInstanced, (GLenum, GLint, GLsizei, GLsizei))                          \
    X(void, DrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei))          \
    X(GLuint, CreateShader, (GLenum))                                                        \
    X(void, DeleteShader, (GLuint))                                                          \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))             \
    X(void, CompileShader, (GLuint))                                                         \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                           \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                          \
    X(GLuint, CreateProgram, (void))                                                         \
    X(void, DeleteProgram, (GLuint))                                                         \
    X(void, AttachShader, (GLuint, GLuint))                                                  \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                             \
    X(void, LinkProgram, (GLuint))                                                           \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                          \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                         \
    X(void, UseProgram, (GLuint))                                                            \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                    \
    X(void, Uniform1i, (GLint, GLint))                                                       \
    X(void, Uniform1f, (GLint, GLfloat))                                                     \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                            \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                   \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                          \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                   \
    X(void, Uniform3fv, (GLint, GLsizei, const GLfloat*))                                    \
    X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                    \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                             \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                    \
    X(void, BindFramebuffer, (GLenum, GLuint))                                               \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                              \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                            \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                   \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                              \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                         \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                       \
    X(void, BlitFramebuffer,                                                                 \
      (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))

// Turns each list entry into an extern pointer, for example extern void (APIENTRY*
// Clear)(GLbitfield). The same list drives the definitions and the loading in Gl.cpp, so a new
// function needs one new entry and the three cannot drift apart. The parameter list is wrapped in
// parentheses so that its commas pass through the macro as one argument. Its types must match the
// real function exactly: the loader casts the address to the declared type, so the compiler cannot
// notice a mismatch.
#define HORDE_GL_DECLARE(ret, name, args) extern ret(APIENTRY* name) args;
// Callers write gl::Clear(...) as if it were a function, but the call goes through a pointer that
// is null until load has set it. Leaving out the "gl" prefix keeps these names apart from the
// prototypes that SDL_opengl.h declares. The pointers are shared by the whole program, and every
// entry is mandatory: one that the driver lacks makes load fail, even if it is never called. The
// order of the list decides which missing function is reported first.
HORDE_GL_FUNCTIONS(HORDE_GL_DECLARE)
#undef HORDE_GL_DECLARE

// Loads every function above from the current context. Returns false, naming the first missing
// function in `missing`, when the driver lacks one. Call with a context current.
bool load(const char** missing);

// Compiles and links a program from GLSL ES 3.00 sources (the "#version" line is prepended:
// "300 es" or "330 core" by `es`, always "300 es" in the browser build or with the environment's
// HORDE_GLSL_ES=1); attribute names are bound to locations 0, 1, ... in order.
// Throws std::runtime_error with the driver's log on failure.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody,
                    std::initializer_list<const char*> attributes, bool es = false);

// For the texture bound to `target` with its picture uploaded: makes its mipmaps and sets the
// filter every tiling picture of the world uses (linear, nearest mipmap, repeating both ways).
void mipmapRepeating(GLenum target);

}  // namespace horde::gl
