// The marks of the map choice and the level panels: which levels are won, which are locked and
// what opens them, and the note a tap on a locked map or level brings up.
#pragma once

#include <string>
#include <vector>

#include "base/SavedKeys.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

namespace horde::scenes::menu {

// One map's level buttons, every frame: the lock mark k shows while button k cannot be pressed
// (the level selector decides that), the won mark k while level k lies below the map's saved
// progress (the level after a won one opens, so every level before the progress was won). A
// locked button's caption is dimmed.
class LevelMarks : public Component {
public:
    const keys::IntKey* progressKey = nullptr;
    std::vector<Ref<Button>> buttons;
    std::vector<Ref<Text>> captions;
    std::vector<Ref<GameObject>> locks, wins;

protected:
    void update() override;
};

// A map card's line of progress: "11 of 30 levels won" from the map's saved progress (every
// level before it was won), "No level won yet" before the first; empty while the map's button
// is locked (the lock's own line says what opens it).
class ProgressLine : public Component {
public:
    const keys::IntKey* progressKey = nullptr;
    int levels = 0;
    Ref<Button> button;
    Ref<Text> text;

protected:
    void update() override;
};

// On a map or level button: a tap while the button is locked writes `message` into `note`
// (what opens it). An open button's tap does what it always did and leaves the note alone.
class LockedNote : public Component, public PointerHandler {
public:
    Ref<Button> button;
    Ref<Text> note;
    std::string message;

protected:
    void onPointerClick(const PointerEventData&) override;
};

}  // namespace horde::scenes::menu
