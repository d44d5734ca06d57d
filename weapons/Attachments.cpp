// Attachments: the panel's reset and its four buttons.
#include "weapons/Attachments.h"

#include "base/DataHandler.h"

namespace horde {

void Attachments::onEnable() {
    ironSightSelectedImage->setActive(true);
    redDotSelectedImage->setActive(false);
    threeXSelectedImage->setActive(false);
    suppressorSelectedImage->setActive(false);
    isSupressor = false;
    DataHandler::supressorInt = 0;
    DataHandler::scopeInt = 1;
}

void Attachments::IronSight() {
    ironSightSelectedImage->setActive(true);
    redDotSelectedImage->setActive(false);
    threeXSelectedImage->setActive(false);
    DataHandler::scopeInt = 1;
}

void Attachments::RedDot() {
    redDotSelectedImage->setActive(true);
    ironSightSelectedImage->setActive(false);
    threeXSelectedImage->setActive(false);
    DataHandler::scopeInt = 2;
}

void Attachments::ThreeX() {
    threeXSelectedImage->setActive(true);
    ironSightSelectedImage->setActive(false);
    redDotSelectedImage->setActive(false);
    DataHandler::scopeInt = 3;
}

void Attachments::Supressor() {
    if (isSupressor) {
        suppressorSelectedImage->setActive(false);
        isSupressor = false;
        DataHandler::supressorInt = 0;
    } else {
        suppressorSelectedImage->setActive(true);
        isSupressor = true;
        DataHandler::supressorInt = 1;
    }
}

}  // namespace horde
