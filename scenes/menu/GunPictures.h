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
// gun kAttachmentModelGun (the uzi, whose file carries all four and whose short iron sight
// reads in a small picture), alone, lit as the guns are and seen from the right (the sights
// from behind and above), painted the first time its pixels are read. When the model or the piece
// is missing, the drawn picture stands in. Made once per attachment and process.
enum class AttachmentPicture { IronSight, RedDot, ThreeX, Suppressor };
inline constexpr int kAttachmentModelGun = 4;
PictureRef attachmentPicture(AttachmentPicture which);
// The same from the models of `assets`, which must outlive the picture (made afresh a call).
PictureRef attachmentPicture(AttachmentPicture which, AssetLibrary& assets);
// The drawn picture: a rail with its sights, the red dot's housing, the scope's tube, the can.
PictureRef drawnAttachmentPicture(AttachmentPicture which);

}  // namespace horde::scenes::menu
