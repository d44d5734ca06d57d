// The shop's pictures, drawn by code: a side view of each of the twelve guns and the four
// attachments of the attachment panel.
#pragma once

#include "platform/picture/Picture.h"

namespace horde::scenes::menu {

// Side views with the muzzle to the right, 256 x 96, transparent around the gun; each gun has
// its own outline (slide, receiver, magazine, stock, barrel, furniture colours), so that two
// slots never show the same picture. Made once per gun and process; nullptr outside 1 to 12.
PictureRef gunPicture(int gunNumber);

// The attachments, 160 x 96, transparent around them.
enum class AttachmentPicture { IronSight, RedDot, ThreeX, Suppressor };
PictureRef attachmentPicture(AttachmentPicture which);

}  // namespace horde::scenes::menu
