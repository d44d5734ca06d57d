// The game in a window: the entry points the `horde` command calls, and the window session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/InputPump.h"
#include "frontend/PausePanel.h"
#include "frontend/Window.h"

namespace horde {
class World;
class Store;
class Settings;
}  // namespace horde

namespace horde::frontend {

class Renderer;
class UiDrawer;
class AudioOut;

// runWindow's exit codes.
inline constexpr int kExitOk = 0;         // the window was closed (or maxFrames were shown)
inline constexpr int kExitFailed = 1;     // the window, the GL context or the renderer failed
inline constexpr int kExitNoDisplay = 3;  // no display to open a window on

struct PlayOptions {
    WindowOptions window;
    int frameCap = 0;               // 0: as fast as vsync allows; 30 or 60 cap the frame rate
    bool frameTimeOverlay = false;  // frame time and rate at the top-left (F3 toggles)
    int resolutionScale = 100;      // percent (50..100) of the picture's pixels the 3D view has
    double maxFrameSeconds = 0.1;   // longer frames (a stall, a breakpoint) count as this long
    int maxFrames = 0;              // stop after this many frames; 0: until the window closes
    std::string screenshotPath;     // with maxFrames: the last frame is written there as PNG
    bool audio = true;
    KeyBindings keys;
    // Seconds that saved values may wait for an unwritable save file before the window says so
    // at the top of the picture (until they are written).
    double saveNoticeAfter = 5;
    // Points kept clear at every edge by the touch controls (the settings' display.safe_margin),
    // given to the game as the screen's safe area.
    int safeMargin = 0;
};

// The window and pacing from the settings file's display options (size, fullscreen, vsync,
// frame cap, resolution scale, frame-time overlay).
PlayOptions playOptionsFrom(const Settings& settings);

// One window showing one world. Per frame: input is pumped into the world, the world steps by
// the measured frame time, the sources are mixed, the world and its UI are drawn. Pausing sets
// the time scale to 0 (restored on resume), pauses the sound, ends every held press and shows
// the pause overlay; the world keeps stepping, so nothing is lost. Focus loss pauses, focus
// return resumes a pause that the focus loss made. While paused, the overlay lists the display
// options; a tap on one changes the running window at once (not the settings file), a tap
// elsewhere resumes.
class GameWindow {
public:
    // Throws std::runtime_error when the window, context, renderer or font cannot be had.
    GameWindow(World& world, const PlayOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // One frame. With fixedSeconds > 0 the world steps by exactly that (tests, benchmarks),
    // otherwise by the paced, clamped, measured frame time. Returns false once the window was
    // asked to close.
    bool frame(double fixedSeconds = 0);

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Called in each frame after the window's input is pumped, right before the world steps
    // (a replay replaces the input and picture size there); none when empty.
    void setBeforeStep(std::function<void()> hook) { beforeStep_ = std::move(hook); }

    // The display options now in force, and changing them (what the pause panel's rows do).
    DisplayChoices display() const;
    void setDisplay(const DisplayChoices& choices);

    // The GL context was lost (a browser's WebGL context taken away: another tab's GPU use, a
    // driver reset): the game pauses and the renderer and UI drawer, with every GL object they
    // made, are dropped; frames go on stepping the world without drawing. When the context is
    // back they are made anew (the resolution scale kept) and a pause the loss made ends.
    void setGraphicsLost(bool lost);
    bool graphicsLost() const { return !renderer_; }

    // Reads the next frame's picture before it is shown (RGBA rows from the top down, the
    // whole drawable).
    void captureNextFrame() { captureNext_ = true; }
    const std::vector<uint8_t>& capturedRgba() const { return captured_; }
    int capturedWidth() const { return capturedW_; }
    int capturedHeight() const { return capturedH_; }

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    UiDrawer& ui() { return *ui_; }
    InputPump& input() { return *pump_; }
    AudioOut* audio() { return audio_.get(); }
    double lastCpuMilliseconds() const { return cpuMs_; }  // pump + step + draw, before swap

private:
    World& world_;
    PlayOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<InputPump> pump_;
    std::unique_ptr<AudioOut> audio_;
    bool paused_ = false;
    bool pausedByFocus_ = false;
    bool pausedByLoss_ = false;
    int resolutionScale_ = 100;
    float savedTimeScale_ = 1;
    bool overlay_ = false;
    bool vsync_ = true;
    std::vector<std::string> touchControls_;
    bool audioHeld_ = false;  // the sound paused because game time stands (a pause panel)
    bool captureNext_ = false;
    std::vector<uint8_t> captured_;
    int capturedW_ = 0, capturedH_ = 0;
    double cpuMs_ = 0, smoothedFrame_ = 1.0 / 60;
    std::function<void()> beforeStep_;
};

// Whether runWindow returns while the game goes on: in the browser the page's frame loop calls
// each frame after runWindow has returned, so the caller must keep the world (and what it
// uses) alive for as long as the page runs.
#ifdef __EMSCRIPTEN__
inline constexpr bool kFramesAfterReturn = true;
#else
inline constexpr bool kFramesAfterReturn = false;
#endif

// Runs `world` (its scene already open) in a window until it is closed; returns an exit code
// above (in the browser at once, see kFramesAfterReturn). Without a display it returns
// kExitNoDisplay at once, after saying on stderr that `horde sim` and `horde script` run the game
// without one.
int runWindow(World& world, const PlayOptions& options);

// The frontend's own demo room (boxes, ramps, walking figures, a weapon camera, a canvas with a
// label, buttons, a slider and the joystick) in a window: `horde --frontend-demo`.
int runFrontendDemo(Store& store, const PlayOptions& options);

}  // namespace horde::frontend
