// The look of the guns in hand: each weapon's model (the gun with the arms holding it), its
// sights, suppressor and rocket as pieces of that model, posed by the weapon's Animator.
#pragma once

#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

// The asset of a gun: "gun_akm" is assets/gun_akm.glb.
std::string gunModelName(const tuning::GunTuning& t);

// The pieces of a gun model the weapon objects show ("" is the gun itself with the hands).
inline constexpr const char* kIronSightPiece = "IronSight";
inline constexpr const char* kRedDotPiece = "RedDot";
inline constexpr const char* kScopePiece = "Scope";
inline constexpr const char* kSuppressorPiece = "Suppressor";
inline constexpr const char* kRocketPiece = "Rocket";

// Seconds a change into a shot's clip blends over: short, so that the recoil's kick shows.
inline constexpr float kShotCrossFadeSeconds = 0.03f;
// Seconds every other change blends over: the aim in and out, the reload's start and end.
inline constexpr float kGunCrossFadeSeconds = 0.15f;

// Makes `figure` the gun model of `t` (or its `piece`), with the clip of the same name for
// every state of every layer of `animations` (the weapon's own state machine). Without the
// asset it stands in as a box of `standInSize` at `standInAt` (the object's frame).
void dressGunFigure(MeshRenderer& figure, const tuning::GunTuning& t,
                    const AnimatorController& animations, const char* piece, Vec3 standInSize,
                    Vec3 standInAt, Color standInColor);

}  // namespace horde::scenes
