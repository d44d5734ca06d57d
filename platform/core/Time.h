// Frame time, game clock and time scale of one world.
#pragma once

#include <cstdint>

namespace horde {

// Game code reads it; only the world advances it. The game clock is kept in double so that
// long sessions do not lose precision; waits compare against it.
class Time {
public:
    float deltaTime() const { return deltaTime_; }  // scaled duration of this frame, s
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }  // scaled game seconds since start
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return frame_; }
    float fixedDeltaTime() const { return fixedDelta_; }  // physics step length, s
    void setFixedDeltaTime(float s) {
        if (s > 0) fixedDelta_ = s;
    }

private:
    friend class World;
    void advance(double unscaled) {
        unscaledDelta_ = static_cast<float>(unscaled);
        double scaled = unscaled * timeScale_;
        deltaTime_ = static_cast<float>(scaled);
        time_ += scaled;
        ++frame_;
    }
    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    float timeScale_ = 1;
    float fixedDelta_ = 0.02f;
    uint64_t frame_ = 0;
};

}  // namespace horde
