// Gyro aim's input from SDL's sensors or the browser's device orientation.
#include "frontend/Gyro.h"

#include <cmath>

#include "frontend/Sdl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side: a listener on `deviceorientation` sums the turns between events (degrees,
// wrapped, a jump past 45 degrees in one event dropped as gimbal noise) into Module.hordeGyro;
// the screen's orientation angle decides which of the device's angles is the view's pitch.
// Where the browser asks for permission, the request is made in the next touch or click (it
// must come from a gesture). horde_gyro_take hands over the sum and zeroes it.
// clang-format off
EM_JS(void, horde_gyro_want, (int on), {
    var g = Module.hordeGyro || (Module.hordeGyro = {on: false, yaw: 0, pitch: 0, last: null,
                                                      listening: false, asked: false});
    g.on = !!on;
    g.last = null;
    if (!on || g.listening) return;
    var listen = function() {
        if (g.listening) return;
        g.listening = true;
        window.addEventListener('deviceorientation', function(e) {
            if (!g.on || e.alpha == null || e.beta == null || e.gamma == null) { g.last = null; return; }
            var angle = (screen.orientation && typeof screen.orientation.angle === 'number')
                ? screen.orientation.angle : (window.orientation || 0);
            var now = {alpha: e.alpha, beta: e.beta, gamma: e.gamma};
            if (g.last) {
                var wrap = function(d) { while (d > 180) d -= 360; while (d <= -180) d += 360; return d; };
                var yaw = -wrap(now.alpha - g.last.alpha);
                var tilt = angle === 90 ? -wrap(now.gamma - g.last.gamma)
                         : (angle === 270 || angle === -90) ? wrap(now.gamma - g.last.gamma)
                         : wrap(now.beta - g.last.beta);
                if (Math.abs(yaw) <= 45 && Math.abs(tilt) <= 45) { g.yaw += yaw; g.pitch += tilt; }
            }
            g.last = now;
        });
    };
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function') {
        if (g.asked) return;
        g.asked = true;
        var ask = function() {
            document.removeEventListener('touchend', ask, true);
            document.removeEventListener('click', ask, true);
            DeviceOrientationEvent.requestPermission().then(function(answer) {
                if (answer === 'granted') listen(); else console.log('horde: gyro aim: the browser refused the device orientation');
            }, function() { g.asked = false; });
        };
        document.addEventListener('touchend', ask, true);
        document.addEventListener('click', ask, true);
    } else {
        listen();
    }
});
EM_JS(void, horde_gyro_take, (float* out), {
    var g = Module.hordeGyro;
    var yaw = g ? g.yaw : 0, pitch = g ? g.pitch : 0;
    if (g) { g.yaw = 0; g.pitch = 0; }
    HEAPF32[out >> 2] = yaw;
    HEAPF32[(out >> 2) + 1] = pitch;
});
// clang-format on
#endif

namespace horde::frontend {

struct Gyro::Impl {
    bool on = false;
    SDL_GameController* padOn = nullptr;  // the pad whose gyro is switched on
    SDL_Sensor* sensor = nullptr;         // the device's own gyro
    bool sensorsUp = false;

    void stop() {
        if (padOn) SDL_GameControllerSetSensorEnabled(padOn, SDL_SENSOR_GYRO, SDL_FALSE);
        padOn = nullptr;
        if (sensor) SDL_SensorClose(sensor);
        sensor = nullptr;
        if (sensorsUp) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        sensorsUp = false;
    }

    // Angular speed (radians a second: x pitch, y yaw, z roll, as SDL gives them) of the pad's
    // gyro or the device's; false without one.
    bool rate(SDL_GameController* pad, float (&v)[3]) {
        if (pad != padOn) {
            if (padOn) SDL_GameControllerSetSensorEnabled(padOn, SDL_SENSOR_GYRO, SDL_FALSE);
            padOn = nullptr;
            if (pad && SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO) &&
                SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE) == 0)
                padOn = pad;
        }
        if (padOn) return SDL_GameControllerGetSensorData(padOn, SDL_SENSOR_GYRO, v, 3) == 0;
        if (!sensorsUp) {
            sensorsUp = true;
            if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
                SDL_ClearError();
                return false;
            }
            for (int i = 0, n = SDL_NumSensors(); i < n && !sensor; ++i)
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) sensor = SDL_SensorOpen(i);
        }
        if (!sensor) return false;
        SDL_SensorUpdate();
        return SDL_SensorGetData(sensor, v, 3) == 0;
    }
};

Gyro::Gyro() : impl_(std::make_unique<Impl>()) {}

Gyro::~Gyro() {
#ifdef __EMSCRIPTEN__
    if (impl_->on) horde_gyro_want(0);
#else
    impl_->stop();
#endif
}

void Gyro::padClosing() {
    if (impl_->padOn) SDL_GameControllerSetSensorEnabled(impl_->padOn, SDL_SENSOR_GYRO, SDL_FALSE);
    impl_->padOn = nullptr;
}

Vec2 Gyro::take(bool wanted, _SDL_GameController* pad, double frameSeconds) {
    Impl& p = *impl_;
    if (wanted != p.on) {
        p.on = wanted;
#ifdef __EMSCRIPTEN__
        horde_gyro_want(wanted ? 1 : 0);
#else
        if (!wanted) p.stop();
#endif
    }
    if (!wanted) return {};
#ifdef __EMSCRIPTEN__
    (void)pad;
    (void)frameSeconds;
    float d[2] = {0, 0};
    horde_gyro_take(d);
    return {d[0], d[1]};
#else
    float v[3] = {0, 0, 0};
    if (!p.rate(pad, v)) return {};
    // A turn to the left is a positive yaw rate; the view's x turns to the right.
    constexpr float kDegreesPerRadian = 57.29578f;
    const float k = kDegreesPerRadian * static_cast<float>(frameSeconds);
    const Vec2 turn{-v[1] * k, v[0] * k};
    return std::isfinite(turn.x) && std::isfinite(turn.y) ? turn : Vec2{};
#endif
}

}  // namespace horde::frontend
