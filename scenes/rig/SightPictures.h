// The sights' pictures, drawn by code: the crosshair's four ticks, the red dot, the 3x scope lens.
#pragma once

#include "platform/picture/Picture.h"

namespace horde::scenes {

// Each is made once per process and shared (pictures never change after they are made); the
// pixels are painted when first read (Picture::pixels(), as the window does), not at the build.
// Transparent where the view shows through; straight alpha, edges smoothed over about a pixel.

// Four white ticks with a dark rim around a clear centre (the aim point stays visible), 64 x 64.
PictureRef crossHairPicture();
// A red disc with a brighter core, 32 x 32.
PictureRef redDotPicture();
// The 3x scope as seen through the eyepiece, 512 x 512: black outside a centred circle that
// touches the picture's sides, a darkened rim inside it, clear glass with a thin black reticle
// (a cross with thicker posts towards the rim).
PictureRef scopeLensPicture();

}  // namespace horde::scenes
