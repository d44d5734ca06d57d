// The SDL2 window, its GL context and the frame pacing.
#include "frontend/Window.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Sdl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde::frontend {

// Opens an SDL window with a GL context and serves the frame loop on it. The constructor starts
// SDL video, creates the window, then the context, then loads the GL functions, since each step
// needs the one before; the destructor undoes this in reverse. Size queries ask SDL afresh on each
// call, so they follow resizes, and pictureArea, pixelRatio and readPixels build on them. pace and
// the constructor share lastCounter_, the start of the current frame.
bool displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

Window::Window(const WindowOptions& o) : margin_(std::max(0, o.safeAreaMargin)) {
    if (std::string why; !loadSdl(&why)) throw std::runtime_error("SDL video: " + why);
    // Hints go before the subsystem starts, so that video and input come up with them in force.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse stays the mouse, touches stay touches
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // WebGL 2 (OpenGL ES 3.0) on the page's canvas, which fills the browser window: the window
    // takes the page's size in CSS pixels, and SDL's high-DPI drawable multiplies it by the
    // device pixel ratio.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    const int pageWidth = EM_ASM_INT({ return window.innerWidth | 0; });
    const int pageHeight = EM_ASM_INT({ return window.innerHeight | 0; });
    // A page that reports a zero size falls back to the size in the options.
    const int width = pageWidth > 0 ? pageWidth : o.width;
    const int height = pageHeight > 0 ? pageHeight : o.height;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const int width = o.width, height = o.height;
#endif
    // SDL reads the GL attributes when it creates the window and context, so they must all be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, width), std::max(1, height), flags);
    if (!w) {
        // The destructor does not run when a constructor throws, so each failure path releases
        // what exists so far. The error text is copied first because the cleanup calls may
        // overwrite SDL's message.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("SDL window: " + why);
    }
    window_ = w;
    fullscreen_ = o.fullscreen;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("OpenGL 3.3 core context: " + why);
    }
    context_ = ctx;
    // Function loading needs a current context, which SDL_GL_CreateContext has just provided.
    const char* missing = nullptr;
    if (!gl::load(&missing)) {
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("OpenGL driver lacks ") + missing);
    }
    // The swap interval belongs to the current context, so this follows its creation. A refusal is
    // ignored and the window still opens.
    setVsync(o.vsync);
    lastCounter_ = SDL_GetPerformanceCounter();
}

Window::~Window() {
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // At least 1, so callers can divide by the size or allocate from it.
    return std::max(1, w);
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return std::max(1, h);
}

float Window::pixelRatio() const {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &pw, &ph);
    // A 1280-point window with a 2560-pixel drawable gives 2.
    return pw > 0 ? static_cast<float>(drawableWidth()) / pw : 1.0f;
}

float Window::displayDpi() const {
    int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    float diagonal = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) {
        SDL_ClearError();
        return 0;
    }
#if defined(__APPLE__)
    diagonal *= pixelRatio();  // macOS reports points per inch
#endif
    return diagonal;
}

PictureArea Window::pictureArea() const {
    int w = drawableWidth(), h = drawableHeight();
    // The margin shrinks in small windows so that the area keeps at least one pixel each way: with
    // a width of 5 and a margin of 10, m is 2 and the width left is 1.
    int m = std::min({margin_, (w - 1) / 2, (h - 1) / 2});
    return {m, m, w - 2 * m, h - 2 * m};
}

void Window::setFullscreen(bool on) {
    // The flag changes only when SDL succeeds, so toggleFullscreen starts from the last mode that
    // took effect.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                                on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

bool Window::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::setMouseCaptured(bool on) {
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) captured_ = on;
}

void Window::present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

double Window::pace(int frameCap, double maxSeconds) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto since = [&] { return (SDL_GetPerformanceCounter() - lastCounter_) / freq; };
    if (frameCap > 0) {
        double target = 1.0 / frameCap;
        double left = target - since();
        // Sleeping may overrun, so it stops about 1 ms early and the loop below spins out the
        // rest. At a cap of 60 with 4 ms used, 12.67 ms are left: it sleeps 11 ms and spins for
        // the remainder.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        while (since() < target) {
        }
    }
    double dt = since();
    lastCounter_ = SDL_GetPerformanceCounter();
    return std::clamp(dt, 0.0, maxSeconds);
}

void Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    std::vector<uint8_t> up(size_t(width) * height * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    rgba.resize(up.size());
    size_t row = size_t(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&up[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
}

}  // namespace horde::frontend
