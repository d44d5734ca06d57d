// Loading the OpenGL functions through SDL, and building shader programs.
#include "frontend/Gl.h"

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "frontend/Sdl.h"

namespace horde::gl {

// Holds the storage for the OpenGL function pointers, fills them through SDL, and builds shader
// programs and texture settings on top of them. The pointers start out null, so load must succeed
// with a context current before anything else here is called. Program building compiles two
// shaders, links them and hands the caller a program to delete; each failure path releases the GL
// objects made so far and throws with the driver's log.
#define HORDE_GL_DEFINE(ret, name, args) ret(APIENTRY* name) args = nullptr;
// Expands to one definition per list entry, for example void (APIENTRY* Clear)(GLbitfield) =
// nullptr.
HORDE_GL_FUNCTIONS(HORDE_GL_DEFINE)
#undef HORDE_GL_DEFINE

bool load(const char** missing) {
// The adjacent literals join, so Clear is looked up as "glClear". The return leaves load itself at
// the first failure: earlier pointers are set, later ones are untouched. The name handed out is a
// string literal and stays valid, while missing is not written on success.
#define HORDE_GL_LOAD(ret, name, args)                                               \
    name = reinterpret_cast<ret(APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                     \
        if (missing) *missing = "gl" #name;                                          \
        return false;                                                                \
    }
    HORDE_GL_FUNCTIONS(HORDE_GL_LOAD)
#undef HORDE_GL_LOAD
    return true;
}

namespace {

// Returns a shader the caller must delete. On failure the log is read before the shader is
// deleted, since it goes away with it.
GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = CreateShader(kind);
    const char* text = source.c_str();
    ShaderSource(s, 1, &text, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        DeleteShader(s);
        throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader: " + log);
    }
    return s;
}

}  // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody,
                    std::initializer_list<const char*> attributes, bool es) {
#ifdef __EMSCRIPTEN__
    es = true;  // WebGL 2 takes GLSL ES 3.00 only
#endif
    // HORDE_GLSL_ES=1 builds every shader as the browser does, to check them on the desktop
    // (Mesa's desktop contexts take GLSL ES 3.00 too).
    if (const char* e = std::getenv("HORDE_GLSL_ES"); e && e[0] == '1') es = true;
    // The version directive must come first in the source, so the bodies must not carry their own.
    // GLSL ES has no default float precision in fragment shaders, hence the extra line.
    std::string head = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertexBody);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, head + fragmentBody);
    } catch (...) {
        // Only the vertex shader exists at this point, as compile has already deleted the failed
        // one.
        DeleteShader(vs);
        throw;
    }
    GLuint p = CreateProgram();
    AttachShader(p, vs);
    AttachShader(p, fs);
    GLuint loc = 0;
    // Bindings take effect at the next link, so this has to come before LinkProgram. A list of two
    // names gets locations 0 and 1, and vertex attribute setup must use the same order.
    for (const char* a : attributes) BindAttribLocation(p, loc++, a);
    LinkProgram(p);
    // Deleting an attached shader only marks it; it lives on until the program is deleted, so the
    // caller has just the program to look after.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        DeleteProgram(p);
        throw std::runtime_error(std::string("shader link: ") + log);
    }
    return p;
}

// Acts on whatever is bound to target on the active texture unit. The mipmaps are made from the
// current base level, so a later upload to that level needs this call again.
void mipmapRepeating(GLenum target) {
    GenerateMipmap(target);
    // Samples linearly within the single closest mipmap level, without blending between two
    // levels.
    TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    TexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace horde::gl
