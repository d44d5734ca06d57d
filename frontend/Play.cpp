// The window session's frame loop, pause handling, and the entry points of `horde play`.
#include "frontend/Play.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

#include "frontend/AudioOut.h"
#include "frontend/DemoScene.h"
#include "frontend/Renderer.h"
#include "frontend/UiDrawer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/picture/PngWriter.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "platform/web/Web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde::frontend {

namespace {
GameObject* firstActiveOf(World& w, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (GameObject* o = w.find(n)) return o;
    return nullptr;
}

// The screen's own insets (a phone's notch and rounded corners) in drawable pixels: in the
// browser the page measures CSS's env(safe-area-inset-*) in CSS pixels (Module.hordeInsets,
// left/right/bottom/top); a desktop window has none.
SafeArea screenInsets(float pixelRatio) {
#ifdef __EMSCRIPTEN__
    auto side = [&](int i) {
        const double css = EM_ASM_DOUBLE(
            {
                const v = Module.hordeInsets;
                return v && Number.isFinite(v[$0]) ? v[$0] : 0;
            },
            i);
        return std::isfinite(css) && css > 0 ? float(css) * pixelRatio : 0.0f;
    };
    return {side(0), side(1), side(2), side(3)};
#else
    (void)pixelRatio;
    return {};
#endif
}

// In the browser: true for a while once the page found that the browser refuses its storage (a
// private window), so the player is told once that nothing will be kept. Always false on the
// desktop, where the save file's own troubles have their notice.
bool savesOffNotice() {
#ifdef __EMSCRIPTEN__
    constexpr auto kShownFor = std::chrono::seconds(10);
    static std::optional<std::chrono::steady_clock::time_point> since;
    if (!since) {
        if (EM_ASM_INT({ return Module.hordeSavesOff ? 1 : 0; }) == 0) return false;
        since = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - *since < kShownFor;
#else
    return false;
#endif
}
}  // namespace

PlayOptions playOptionsFrom(const Settings& s) {
    PlayOptions o;
    o.window.fullscreen = s.flag("display.fullscreen");
    if (long long w = s.number("display.width"); w >= 320 && w <= 16384) o.window.width = int(w);
    if (long long h = s.number("display.height"); h >= 240 && h <= 16384) o.window.height = int(h);
    o.window.vsync = s.flag("display.vsync");
    o.frameCap = int(s.number("display.frame_cap"));
    o.resolutionScale = int(s.number("display.resolution_scale"));
    o.frameTimeOverlay = s.flag("display.frame_time_overlay");
    if (long long m = s.number("display.safe_margin"); m >= 0 && m <= 200) o.safeMargin = int(m);
    return o;
}

GameWindow::GameWindow(World& world, const PlayOptions& options)
    : world_(world),
      options_(options),
      overlay_(options.frameTimeOverlay),
      vsync_(options.window.vsync),
      touchControls_(options.keys.touchControls()) {
    window_ = std::make_unique<Window>(options.window);
    resolutionScale_ = options.resolutionScale;
    setGraphicsLost(false);
    pump_ = std::make_unique<InputPump>(*window_, options.keys);
    if (options.audio) audio_ = std::make_unique<AudioOut>();
}

GameWindow::~GameWindow() {
    if (paused_) setPaused(false);
    // Nothing may stay held in the engine once the window is gone.
    pump_->releaseAll(world_);
}

void GameWindow::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    if (on) {
        savedTimeScale_ = world_.time().timeScale();
        world_.time().setTimeScale(0);
        pump_->releaseAll(world_);
    } else {
        // The game may have set its own scale meanwhile (its own pause menu): keep that one.
        if (world_.time().timeScale() == 0) world_.time().setTimeScale(savedTimeScale_);
        pausedByFocus_ = false;
        pausedByLoss_ = false;
    }
    if (audio_) audio_->setPaused(on || audioHeld_);
}

void GameWindow::setGraphicsLost(bool lost) {
    if (lost) {
        if (!renderer_) return;
        // What they delete goes to a lost context, where every call does nothing.
        ui_.reset();
        renderer_.reset();
        if (!paused_) {
            setPaused(true);
            pausedByLoss_ = true;
        }
        return;
    }
    if (renderer_) return;
#ifdef __EMSCRIPTEN__
    // A restored WebGL context has none of the extensions the first one had switched on.
    EM_ASM({
        var c = GL.currentContext;
        if (c && GL.initExtensions) {
            c.initExtensionsDone = false;
            GL.initExtensions(c);
        }
    });
#endif
    renderer_ = std::make_unique<Renderer>();
    renderer_->setResolutionScale(resolutionScale_);
    resolutionScale_ = renderer_->resolutionScale();
    ui_ = std::make_unique<UiDrawer>();
    if (pausedByLoss_) {
        pausedByLoss_ = false;
        if (paused_) setPaused(false);
    }
}

DisplayChoices GameWindow::display() const {
    return {window_->fullscreen(), vsync_, options_.frameCap, resolutionScale_, overlay_};
}

void GameWindow::setDisplay(const DisplayChoices& d) {
    if (d.fullscreen != window_->fullscreen()) window_->setFullscreen(d.fullscreen);
    if (d.vsync != vsync_ && window_->setVsync(d.vsync)) vsync_ = d.vsync;
    options_.frameCap = d.frameCap;
    if (renderer_) {
        renderer_->setResolutionScale(d.resolutionScale);
        resolutionScale_ = renderer_->resolutionScale();
    }
    overlay_ = d.frameTimeOverlay;
}

bool GameWindow::frame(double fixedSeconds) {
    double dt = window_->pace(options_.frameCap, options_.maxFrameSeconds);
    if (fixedSeconds > 0) dt = fixedSeconds;
    auto cpuStart = std::chrono::steady_clock::now();
    smoothedFrame_ += (dt - smoothedFrame_) * 0.1;

    PictureArea area = window_->pictureArea();
    Screen& screen = world_.service<Screen>();
    screen.setSize({float(area.width), float(area.height)});
    screen.setDpi(window_->displayDpi());
    const float margin = float(options_.safeMargin) * window_->pixelRatio();
    SafeArea safe{margin, margin, margin, margin};
    const SafeArea notch = screenInsets(window_->pixelRatio());
    safe = {std::max(safe.left, notch.left), std::max(safe.right, notch.right),
            std::max(safe.bottom, notch.bottom), std::max(safe.top, notch.top)};
    screen.setSafeArea(safe);
    PumpResult r = pump_->pump(world_, paused_, dt);
    if (r.fullscreenToggle) window_->toggleFullscreen();
    if (r.overlayToggle) overlay_ = !overlay_;
    if (r.focusLost && !paused_) {
        setPaused(true);
        pausedByFocus_ = true;
    } else if (r.focusGained && paused_ && pausedByFocus_) {
        setPaused(false);
    } else if (r.pauseToggle || (r.resumeTap && paused_)) {
        setPaused(!paused_);
    } else if (r.pausedTap && paused_) {
        DisplayChoices d = display();
        if (tapPausePanel(d, area, r.pausedTapAt))
            setDisplay(d);
        else
            setPaused(false);
    }
    if (r.displayTap) {
        DisplayChoices d = display();
        if (GameObject* box = firstActiveOf(world_, options_.keys.displayOptions);
            box && tapDisplayRows(d, RectTransform::screenRectOf(*box), r.displayTapAt))
            setDisplay(d);
    }

    if (beforeStep_) beforeStep_();
    world_.step(dt);
    // Game time held by the game itself (its pause panel): the sound holds too.
    const bool hold = world_.time().timeScale() == 0;
    if (audio_ && !paused_ && hold != audioHeld_) audio_->setPaused(hold);
    audioHeld_ = hold;
    if (audio_) audio_->update(world_);
    if (!renderer_) return !r.quit;  // nothing to draw on until the context is back

    area = window_->pictureArea();
    const int dw = window_->drawableWidth(), dh = window_->drawableHeight();
    renderer_->draw(world_, area, dw, dh);
    Overlay ov;
    // A level's own pause panel shows alone: the window's overlay does not draw over it.
    ov.paused = paused_ && !firstActiveOf(world_, options_.keys.pausePanels);
    if (ov.paused) ov.pauseRows = pausePanelRows(display(), area);
    if (GameObject* box = firstActiveOf(world_, options_.keys.displayOptions))
        ov.displayRows = displayRowsIn(display(), RectTransform::screenRectOf(*box));
    ov.hideTouchControls = pump_->desktopControls();
    ov.touchControls = &touchControls_;
    if (overlay_) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps  cpu %.1f ms", smoothedFrame_ * 1000,
                      smoothedFrame_ > 0 ? 1.0 / smoothedFrame_ : 0.0, cpuMs_);
        ov.frameTimeText = buf;
    }
    if (const Store& store = world_.store();
        store.unsaved() > 0 &&
        store.unsavedFor() >= std::chrono::duration<double>(options_.saveNoticeAfter)) {
        ov.saveNotice = "Progress is not being saved: the save file cannot be written. Retrying.";
    } else if (savesOffNotice()) {
        ov.saveNotice = "Saves are off in this window: the browser refused its storage.";
    }
    ui_->draw(world_, area, dw, dh, ov);
    cpuMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cpuStart)
                 .count();
    if (captureNext_) {
        window_->readPixels(captured_, capturedW_, capturedH_);
        captureNext_ = false;
    }
    window_->present();
    return !r.quit;
}

namespace {

void sayNoDisplay(const char* why) {
    std::cerr << "horde: cannot open the game window: " << why << ".\n"
              << "Without a display, run the game headless: 'horde sim' plays levels with the "
                 "autopilot, 'horde script FILE' runs a scenario script.\n";
}

#ifdef __EMSCRIPTEN__
// The browser calls one frame per display refresh (requestAnimationFrame); the session lives
// as long as the page.
struct BrowserSession {
    World* world;
    std::unique_ptr<GameWindow> window;
};

void browserFrame(void* arg) {
    auto* s = static_cast<BrowserSession*>(arg);
    // The page keeps the canvas's WebGL context state (tools/web/page/graphics.js).
    const bool lost = EM_ASM_INT({ return Module.hordeGraphicsLost ? 1 : 0; }) != 0;
    if (lost != s->window->graphicsLost()) s->window->setGraphicsLost(lost);
    bool open = s->window->frame();
    auto* web = s->world->findService<Web>();
    if (!open || (web && web->quitRequested())) emscripten_cancel_main_loop();
}
#endif

}  // namespace

int runWindow(World& world, const PlayOptions& options) {
    if (!displayAvailable()) {
        sayNoDisplay(kNoDisplayReason);
        return kExitNoDisplay;
    }
    std::unique_ptr<GameWindow> gw;
    try {
        gw = std::make_unique<GameWindow>(world, options);
    } catch (const std::exception& e) {
        std::string why = e.what();
        if (why.rfind("SDL video", 0) == 0) {
            sayNoDisplay(why.c_str());
            return kExitNoDisplay;
        }
        std::cerr << "horde: cannot open the game window: " << why << "\n";
        return kExitFailed;
    }
#ifdef __EMSCRIPTEN__
    // The browser drives the frames (requestAnimationFrame) after this returns; the world is
    // the caller's to keep (kFramesAfterReturn). The session lives as long as the page.
    auto* session = new BrowserSession{&world, std::move(gw)};
    emscripten_set_main_loop_arg(browserFrame, session, 0, 0);
    return kExitOk;
#endif
    const bool shot = options.maxFrames > 0 && !options.screenshotPath.empty();
    for (int n = 1;; ++n) {
        bool last = options.maxFrames > 0 && n >= options.maxFrames;
        if (last && shot) gw->captureNextFrame();
        if (!gw->frame() || last) break;
        // A quit button (the game's own) asks the web service, which owns the quit flag.
        if (auto* web = world.findService<Web>(); web && web->quitRequested()) break;
    }
    if (shot) {
        std::string error;
        if (!writePngFile(options.screenshotPath, gw->capturedRgba(), gw->capturedWidth(),
                          gw->capturedHeight(), &error)) {
            std::cerr << "horde: " << error << "\n";
            return kExitFailed;
        }
    }
    return kExitOk;
}

int runFrontendDemo(Store& store, const PlayOptions& options) {
    SceneRegistry scenes;
    addDemoScene(scenes);
    World world(scenes, store);
    if (!world.openScene(kDemoSceneName)) return kExitFailed;
    return runWindow(world, options);
}

}  // namespace horde::frontend
