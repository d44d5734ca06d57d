// The remote notification feed: the document, its title and picture, and the flags it sets.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace horde {

// Before its first frame: `ready` turns false and GetData(jsonURL) starts. The document is one
// JSON object (Ombrindata). When its "Show" is true and DataHandler::showOrNot still holds, the
// title goes into uiNameText, ClickerLink::clickUrl takes "ClickLink" and GetImage fetches
// "ImageURL"; once the picture is in uiRawImage, `ready` turns true.
//
// Idle cases, all alike: an empty address (the setting "online.feed" is empty by default), a
// refused address (anything but https, except http to a loopback host), a network error or
// timeout, a body over its size bound, a body that is not one JSON object, a field of the wrong
// type. None of them changes a label, a picture, `clickAble` or `clickUrl`; `ready` stays false.
// A picture address that fails, or answers with something that is not a PNG or JPEG picture,
// leaves the title and clickUrl filled but `ready` false. The frame loop never waits: the two
// downloads run in the web service and the routines poll them once a frame.
class OnlineNotifications : public Component {
public:
    // The notification is complete (its picture arrived) and may be shown. Read by the main
    // menu's notification button and the level controller's end-of-level buttons.
    static inline bool ready = false;
    // The last mapped document's "ClickAble" (also when its "Show" was false).
    static inline bool clickAble = false;

    // Set per scene. The text and the picture go there; a missing one ends the routine at that
    // step (a missing uiNameText: no picture is fetched and clickUrl is not set).
    Ref<Text> uiNameText{"uiNameText"};
    Ref<RawImage> uiRawImage{"uiRawImage"};
    // Address of the feed document. Left empty (as the scenes leave it: the game has no built-in
    // address), it is read from the setting "online.feed" at set-up; still empty, the feed stays
    // idle. Tests may set it directly.
    std::string jsonURL;

    // The two downloads (timed routines; the address is copied into the routine).
    Routine GetData(std::string url);
    Routine GetImage(std::string url);

protected:
    void start() override;
};

namespace online {
// Puts the online layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace online

}  // namespace horde
