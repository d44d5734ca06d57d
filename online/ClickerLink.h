// The tap on the notification: opens its link once and stops the notification being offered.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace horde {

class ClickerLink : public Component {
public:
    // The "ClickLink" of the last document that was shown; empty at process start.
    static inline std::string clickUrl;

    // For a tap on the notification. While OnlineNotifications::clickAble holds: hands clickUrl
    // to the web service's opener and clears DataHandler::showOrNot, so that no later load fills
    // the notification in this process. The link comes from the remote document: the opener
    // starts the desktop opener only for an http or https address (spawned without a shell, the
    // address as one argument) and refuses anything else (javascript:, file:, a program name);
    // showOrNot is cleared either way (the tap counts as following the notification). Otherwise
    // does nothing.
    void ClickButton();
};

}  // namespace horde
