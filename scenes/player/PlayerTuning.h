// The tuning of the player's body: size, pace, jump, ground test, health bar and look.
#pragma once

#include "platform/ui/Color.h"

namespace horde::tuning {

// Physics layers: the body stands on kGroundLayer (the map's solid scenery, layer "Default")
// and sits on kPlayerLayer, which the ground test does not include (the test's sphere at the
// feet would otherwise find the body's own capsule and count it as ground).
inline constexpr int kGroundLayer = 0;
inline constexpr int kPlayerLayer = 8;

inline constexpr float kPlayerRadius = 0.4f;  // m, capsule
inline constexpr float kPlayerHeight = 1.8f;  // m, capsule end to end
inline constexpr float kEyeHeight = 1.6f;     // m above the feet
// 6 m/s outruns every zombie kind (the fastest, kind 4, runs 4.5), so a player who stops aiming
// can always break away; aiming slows the body to 3 m/s whatever this is.
inline constexpr float kPlayerWalkSpeed = 6;
inline constexpr float kPlayerGravity = -9.8f;     // m/s²
inline constexpr float kPlayerJumpHeight = 2;      // m: over a zombie's reach, onto low crates
inline constexpr float kGroundCheckRadius = 0.4f;  // m, around the feet
inline constexpr float kPlayerHealth = 100;
inline constexpr float kFootstepSeconds = 0.5f;  // the footstep loop's length

// The health bar runs over the whole health, so its fraction is health / 100; green when
// whole, yellow at half, red when nearly gone.
inline constexpr float kHealthBarMin = 0, kHealthBarMax = 100;
inline constexpr Color kHealthFull{0.1f, 0.85f, 0.2f, 1};
inline constexpr Color kHealthHalf{1, 0.85f, 0.1f, 1};
inline constexpr Color kHealthLow{0.9f, 0.1f, 0.1f, 1};
inline constexpr Color kHealthGround{0.05f, 0.05f, 0.06f, 0.7f};  // the bar behind the fill
inline constexpr Color kBloodTint{0.6f, 0, 0, 0.45f};

// The look's sensitivity before the touch controls set theirs from the saved slider value,
// degrees a 60-pixel drag turns.
inline constexpr float kDefaultLookSensitivity = 2;
inline constexpr float kCameraFieldOfView = 60;  // degrees, vertical

}  // namespace horde::tuning
