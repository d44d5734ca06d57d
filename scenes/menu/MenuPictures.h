// The menu's own small pictures, drawn by code: the padlock of locked maps and levels and the
// star of a won level. White on clear, to be tinted; made once per process.
#pragma once

#include "platform/picture/Picture.h"

namespace horde::scenes::menu {

PictureRef lockPicture();
PictureRef starPicture();

}  // namespace horde::scenes::menu
