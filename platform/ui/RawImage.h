// A UI raw image: a picture shown as it is, such as one downloaded at run time.
#pragma once

#include "platform/picture/Picture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace horde {

// Draws the part uvRect of its picture (fractions; (0, 0, 1, 1) the whole) over its rectangle,
// times `color`. Without a picture it draws nothing but still catches pointers.
class RawImage : public Graphic {
public:
    PictureRef texture;
    Rect uvRect{0, 0, 1, 1};
};

}  // namespace horde
