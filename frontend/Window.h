// The game window: an SDL2 window with an OpenGL 3.3 core context, fullscreen, vsync, pacing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace horde::frontend {

struct WindowOptions {
    std::string title = "Horde";
    int width = 1280;  // window size in screen points (pixels where there is no high DPI)
    int height = 720;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // not shown (tests, benchmarks)
    // Picture margin on every side, in drawable pixels, kept black: the game's picture (3D and
    // UI) and its pointer coordinates live inside it (notched screens). This is the safe-area
    // hook: SDL 2.26 reports no safe area (a desktop window has none), so the desktop keeps 0
    // and no setting changes it; a phone build fills it from its platform's screen insets.
    int safeAreaMargin = 0;
};

// The area the game draws into, in drawable pixels with the origin at the bottom-left corner.
struct PictureArea {
    int x = 0, y = 0, width = 1, height = 1;
};

// What is there to open a window on: false without DISPLAY and WAYLAND_DISPLAY (unless SDL is
// told another video driver through SDL_VIDEODRIVER).
bool displayAvailable();
// What to say when displayAvailable() is false.
inline constexpr const char* kNoDisplayReason =
    "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";

// One per process (SDL's video subsystem). Not copyable. Every call on the thread that made it.
class Window {
public:
    // Throws std::runtime_error (with SDL's reason) when SDL video, the window or a GL 3.3 core
    // context cannot be had, or the driver lacks a GL function the renderer needs.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (larger than the window's point size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per window point (1 without high DPI); scales mouse coordinates.
    float pixelRatio() const;
    PictureArea pictureArea() const;
    // The display's density in drawable pixels per inch as the platform reports it (SDL's
    // diagonal DPI of the display the window is on, times the pixel ratio where SDL counts in
    // points), or 0 when it reports none. Screen::setDpi decides whether to believe it.
    float displayDpi() const;

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // Returns whether the driver took the setting (some refuse vsync off or on).
    bool setVsync(bool on);
    // Captures the mouse (relative motion, cursor hidden) or frees it.
    void setMouseCaptured(bool on);
    bool mouseCaptured() const { return captured_; }

    // Shows the frame (swap buffers).
    void present();
    // Seconds since the previous call (the first call measures from construction), clamped to
    // [0, maxSeconds]: a frame time for World::step. Sleeps first so that frames are at least
    // 1 / frameCap seconds apart when frameCap > 0 (a 30 or 60 frame cap saves battery).
    double pace(int frameCap = 0, double maxSeconds = 0.1);

    // Reads the drawable's back buffer (after drawing, before present) as RGBA rows from the top
    // down. Cost: a GPU sync and width * height * 4 bytes.
    void readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    void* sdlWindow() const { return window_; }

private:
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int margin_ = 0;
    bool fullscreen_ = false;
    bool captured_ = false;
    uint64_t lastCounter_ = 0;
};

}  // namespace horde::frontend
