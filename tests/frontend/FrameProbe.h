// What the window tests look at: a captured frame's pixels, and input sent through SDL's queue.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/Play.h"
#include "platform/core/Math.h"
#include "platform/picture/PngWriter.h"

namespace horde::testing {

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Pixel (x, y) with y from the bottom, as engine screen coordinates run.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(h - 1 - y) * w + x) * 4]; }
    // Pixels in [x0, x1) x [y0, y1) (clamped to the frame) for which pred(rgb) holds.
    template <class F>
    int count(F pred, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0 || x1 > w) x1 = w;
        if (y1 < 0 || y1 > h) y1 = h;
        x0 = x0 < 0 ? 0 : x0, y0 = y0 < 0 ? 0 : y0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
    double mean() const {
        double s = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) s += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return s / (rgba.size() / 4 * 3);
    }
    // Pixels whose colour differs from the other frame's by more than a faint shade.
    int differing(const Frame& o, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t *a = at(x, y), *b = o.at(x, y);
                n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
            }
        return n;
    }
    // Distinct colours, at 5 bits a channel.
    int colours() const {
        std::vector<bool> seen(1 << 15);
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            int k = (rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3);
            if (!seen[k]) seen[k] = true, ++n;
        }
        return n;
    }
};

inline bool whiteish(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
inline bool blackish(const uint8_t* p) { return p[0] < 24 && p[1] < 24 && p[2] < 24; }

// Runs one fixed frame and returns what it showed; with a name the picture is also written to
// the test temp folder, to look at when a case fails.
inline Frame capture(frontend::GameWindow& gw, double seconds, const std::string& name = "") {
    gw.captureNextFrame();
    gw.frame(seconds);
    Frame f{gw.capturedRgba(), gw.capturedWidth(), gw.capturedHeight()};
    if (!name.empty())
        writePngFile(::testing::TempDir() + "horde_frontend_" + name + ".png", f.rgba, f.w, f.h);
    return f;
}

// Input through SDL's own queue, as the window would receive it. Screen points have their
// origin at the bottom-left of the drawable (a 1:1 window under Xvfb), SDL's at the top-left.
struct SdlInput {
    int drawableHeight = 720;
    int drawableWidth = 1280;

    void mouse(Uint32 type, Vec2 at) const {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(drawableHeight - at.y);
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, Vec2 at, SDL_FingerID id = 1) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / drawableWidth;
        e.tfinger.y = 1 - at.y / drawableHeight;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode sc, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 which) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
};

}  // namespace horde::testing
