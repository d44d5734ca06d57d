// Attachments: the panel's showing (the rifle's remembered choice) and its four buttons.
#include "weapons/Attachments.h"

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

// Keeps four things in step for the chosen gun: the selection marks, isSupressor, the DataHandler
// statics that Gun::start() reads, and the saved keys. Showing the panel loads the keys into the
// other three. Each button then changes the marks and its static first and calls remember() last.
// Because remember() saves sight and suppressor together, onEnable() must have loaded both for
// this gun beforehand, or pressing a sight button would save a stale suppressor value over the
// rifle's own.
void Attachments::onEnable() {
    const keys::IntKey* sight = keys::sightKey(DataHandler::selectedGun);
    const keys::IntKey* fitted = keys::suppressorKey(DataHandler::selectedGun);
    const Store& store = world().store();
    const int scope = sight ? keys::readUsable(store, *sight) : 1;
    const bool suppressed = fitted && keys::readUsable(store, *fitted) == 1;
    ironSightSelectedImage->setActive(scope == 1);
    redDotSelectedImage->setActive(scope == 2);
    threeXSelectedImage->setActive(scope == 3);
    suppressorSelectedImage->setActive(suppressed);
    isSupressor = suppressed;
    DataHandler::supressorInt = suppressed ? 1 : 0;
    DataHandler::scopeInt = scope;
}

// Looks the keys up again from the gun selected at this moment. A null key skips its write, so for
// such a gun the buttons change only the marks and statics.
void Attachments::remember() {
    Store& store = world().store();
    if (const keys::IntKey* k = keys::sightKey(DataHandler::selectedGun))
        keys::write(store, *k, DataHandler::scopeInt);
    if (const keys::IntKey* k = keys::suppressorKey(DataHandler::selectedGun))
        keys::write(store, *k, DataHandler::supressorInt);
}

void Attachments::IronSight() {
    ironSightSelectedImage->setActive(true);
    redDotSelectedImage->setActive(false);
    threeXSelectedImage->setActive(false);
    DataHandler::scopeInt = 1;
    remember();
}

void Attachments::RedDot() {
    redDotSelectedImage->setActive(true);
    ironSightSelectedImage->setActive(false);
    threeXSelectedImage->setActive(false);
    DataHandler::scopeInt = 2;
    remember();
}

void Attachments::ThreeX() {
    threeXSelectedImage->setActive(true);
    ironSightSelectedImage->setActive(false);
    redDotSelectedImage->setActive(false);
    DataHandler::scopeInt = 3;
    remember();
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
    remember();
}

}  // namespace horde
