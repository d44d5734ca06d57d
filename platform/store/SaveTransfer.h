// The save kept as a file by the player: an export (the browser downloads horde-save.json) and an
// import (the browser's file picker; the file is checked, then taken, see SaveFile.h). Offered in
// the browser build only, where storage can be cleared by the browser; the desktop keeps its
// save file in the data folder and has `horde prefs` instead.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Service.h"

namespace horde {

class SaveTransfer : public Service {
public:
    explicit SaveTransfer(World& w) : Service(w) {}

    // True where the platform can hand the player a file and take one back (the browser).
    static bool offered();

    // Hands the save to the player as a file. Nothing where it is not offered.
    void exportSave();
    // Asks the player for a file; the one chosen is checked and taken at a later frame's input
    // step. A file taken is kept in the save at once and the page starts again on it (so every
    // part of the game reads the new values); a refused one changes nothing. Nothing where it is
    // not offered.
    void importSave();

    // What the last export or import came to, for the player (empty before the first);
    // `said()` counts the messages, so a caller sees a new one even when its text repeats.
    const std::string& message() const { return message_; }
    uint64_t said() const { return said_; }

    void deliverInput() override;

private:
    void say(std::string text);
    std::string message_;
    uint64_t said_ = 0;
};

}  // namespace horde
