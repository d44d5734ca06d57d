// The won and locked marks of the level panels and the note of a tap on a locked button.
#include "scenes/menu/LevelMarks.h"

#include <algorithm>

#include "platform/core/World.h"

namespace horde::scenes::menu {

namespace {

void show(GameObject& o, bool shown) {
    if (o.activeSelf() != shown) o.setActive(shown);
}

}  // namespace

void LevelMarks::update() {
    // Without a key progress counts as 1, so no won mark shows.
    const int progress = progressKey ? keys::read(world().store(), *progressKey) : 1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool locked = !buttons[i]->interactable;
        if (i < locks.size()) show(*locks[i], locked);
        // Index i stands for level i + 1: with progress 4, marks 0 to 2 show and mark 3 does not.
        if (i < wins.size()) show(*wins[i], !locked && static_cast<long long>(i) + 1 < progress);
        if (i < captions.size())
            captions[i]->color = locked ? Color{0.5f, 0.52f, 0.56f, 1} : Color::white();
    }
}

void ProgressLine::update() {
    if (!button->interactable || !progressKey) {
        text->text.clear();
        return;
    }
    // Progress is one past the levels won: of 30, a saved 12 gives 11, 0 gives 0 and 40 gives 30.
    const int won = std::clamp(keys::read(world().store(), *progressKey) - 1, 0, levels);
    text->text = won == 0 ? std::string("No level won yet")
                          : std::to_string(won) + " of " + std::to_string(levels) + " levels won";
}

void LockedNote::onPointerClick(const PointerEventData&) {
    // Read at the tap itself, so a button unlocked later stops writing the note without rewiring.
    if (button->interactable) return;
    note->text = message;
}

}  // namespace horde::scenes::menu
