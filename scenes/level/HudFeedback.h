// The HUD's feedback on every shot and blow: hit and kill markers, the direction of a blow, the
// low-health vignette, the screen shake of a blast, the dry click and the kill count's pop.
#pragma once

#include <array>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "weapons/WeaponController.h"

namespace horde {
class World;
}

namespace horde::scenes {

// On the rig's HUD. Every frame it reads the world's CombatFeed (hits, kills, blows, blasts),
// the health bar and the weapon in hand, and turns what is new into pictures and sounds; it
// writes nothing the game logic reads. Each effect has a strength that starts at 1 and falls
// linearly to 0 over its time, in game time:
//  - a hit on a zombie: `hitMarker` shown for kHitSeconds with the hit cue; a kill: instead
//    `killMarker` (red, larger) for kKillSeconds with the kill cue;
//  - a blow: `damageIndicator`, an arc around the crosshair pointing to where the striker stood,
//    measured against the view's heading every frame (0 degrees ahead, 90 right, 180 behind,
//    -90 left), so that it follows the player's turn; shown for kBlowSeconds;
//  - the health bar's share below kVignetteFrom: `vignette` shown, its alpha growing to
//    kVignetteAlpha as the share falls to 0; hidden above;
//  - a blast within kShakeFar metres of the view: `view`'s shakeDegrees swing for kShakeSeconds,
//    full within kShakeNear metres, falling to nothing at kShakeFar; zero otherwise;
//  - a trigger pull on an empty magazine (the weapon in hand's dryPulls grows): the dry cue.
class HudFeedback : public Component {
public:
    Ref<Camera> view;  // the view camera: the blows' reference heading; its shake is written here
    Ref<Slider> healthBar;
    std::array<Ref<GameObject>, 12> guns;  // the weapons; the first active one is in hand
    Ref<Image> hitMarker, killMarker, damageIndicator, vignette;
    Ref<AudioSource> hitCue, dryCue;
    AudioClipRef hitSound, killSound, drySound;

    static constexpr double kHitSeconds = 0.15;
    static constexpr double kKillSeconds = 0.3;
    static constexpr double kBlowSeconds = 1.0;
    static constexpr double kShakeSeconds = 0.4;
    static constexpr float kVignetteFrom = 0.4f;            // health share
    static constexpr float kVignetteAlpha = 0.8f;           // at no health left
    static constexpr float kShakeDegrees = 2.0f;            // peak swing of a near blast
    static constexpr float kShakeNear = 6, kShakeFar = 30;  // m
    // The indicator's picture is chosen among this many directions.
    static constexpr int kIndicatorSteps = 16;

    // What the HUD shows, for tests: each strength in [0, 1].
    float hitStrength() const;
    float killStrength() const;
    float blowStrength() const;
    float blowAngle() const { return blowAngle_; }  // degrees in (-180, 180]
    float vignetteStrength() const { return vignette_; }
    float shakeStrength() const;
    unsigned dryClicks() const { return dryClicks_; }

protected:
    void start() override;
    void update() override;

private:
    float strength(double since, double seconds) const;
    WeaponController* inHand() const;
    void refresh();

    unsigned hits_ = 0, kills_ = 0, blows_ = 0, blasts_ = 0;
    double hitAt_ = -1e9, killAt_ = -1e9, blowAt_ = -1e9, shakeAt_ = -1e9;  // game clock, s
    float shakeScale_ = 0;
    float blowAngle_ = 0;
    float vignette_ = 0;
    Vec3 blowFrom_;
    Ref<WeaponController> seen_;  // the weapon in hand last frame, with its dry pulls then
    unsigned seenDry_ = 0, dryClicks_ = 0;
};

// On the level canvas: the kill count pops when its text changes (not at its first text): the
// label grows by kPopGrowth of its size and turns kPopColor, and both ease back over
// kPopSeconds.
class KillCountPop : public Component {
public:
    Ref<Text> killsText;

    static constexpr double kPopSeconds = 0.3;
    static constexpr float kPopGrowth = 0.45f;
    static constexpr Color kPopColor{1, 0.62f, 0.12f, 1};  // orange, to read over sand and sky

    float popStrength() const;

protected:
    void start() override;
    void update() override;

private:
    std::string seen_;
    int baseSize_ = 0;
    Color baseColor_;
    double popAt_ = -1e9;
};

// The pictures, drawn by code once per process: the hit marker's four ticks around a gap, white
// with a dark rim; the indicator's red arc pointing `step` of kIndicatorSteps clockwise from
// straight up; the vignette's dark red edge.
PictureRef hitMarkerPicture();
PictureRef damageArcPicture(int step);
PictureRef vignettePicture();

// Builds the feedback on `hud`: "LowHealthVignette" (the whole screen), "DamageIndicator",
// "HitMarker", "KillMarker" (at the centre), all hidden, and "FeedbackCues" with the two cue
// sources; adds HudFeedback to `hud`. Build it after the crosshair so the markers lie over it,
// and before the controls so the vignette lies under them.
HudFeedback& buildHudFeedback(World& w, GameObject& hud, Camera& view, Slider& healthBar);

}  // namespace horde::scenes
