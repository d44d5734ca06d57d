// The shop's pictures, drawn by code: a side view of each of the twelve guns and the four
// attachments of the attachment panel.
#pragma once

#include "platform/assets/Model.h"
#include "platform/picture/Picture.h"

namespace horde::scenes::menu {

// Side views with the muzzle to the right, 256 x 96, transparent around the gun, painted from
// the gun's own model (the one in hand, without the hands, with the sights it has fixed, a
// rifle with its iron sight and the launcher with its rocket) the first time its pixels are
// read, so that a headless shop never pays for them. When the model does not load, the drawn
// side view below stands in. Made once per gun and process; nullptr outside 1 to 12.
PictureRef gunPicture(int gunNumber);
// The same from the models of `assets`, which must outlive the picture (made afresh a call).
PictureRef gunPicture(int gunNumber, AssetLibrary& assets);
// The drawn side view: each gun its own outline (slide, receiver, magazine, stock, barrel,
// furniture colours), so that two slots never show the same picture.
PictureRef drawnGunPicture(int gunNumber);

// The attachments, 160 x 96, transparent around them: each the piece of its own in the model of
// the rifle being fitted (each rifle's file carries all four at its own sockets; the iron
// sight's front post stands at its own muzzle and the red dot's riser is its own height),
// alone, lit as the guns are and seen from the right (the sights from behind and above),
// painted the first time its pixels are read. A gun that takes no attachments (and a number
// outside 1 to 12) shows those of gun kAttachmentModelGun (the uzi, whose short iron sight
// reads in a small picture). When the model or the piece is missing, the drawn picture stands
// in. Made once per rifle, attachment and process.
enum class AttachmentPicture { IronSight, RedDot, ThreeX, Suppressor };
inline constexpr int kAttachmentModelGun = 4;
PictureRef attachmentPicture(AttachmentPicture which, int gunNumber);
// Those of gun kAttachmentModelGun.
PictureRef attachmentPicture(AttachmentPicture which);
// The same from the models of `assets`, which must outlive the picture (made afresh a call).
PictureRef attachmentPicture(AttachmentPicture which, int gunNumber, AssetLibrary& assets);
PictureRef attachmentPicture(AttachmentPicture which, AssetLibrary& assets);
// The gun whose file the attachment pictures of `gunNumber` come from: itself for a rifle,
// else kAttachmentModelGun.
int fittingGun(int gunNumber);
// The drawn picture: a rail with its sights, the red dot's housing, the scope's tube, the can.
PictureRef drawnAttachmentPicture(AttachmentPicture which);

}  // namespace horde::scenes::menu
