// Button presses, releases and clicks.
#include "platform/ui/Button.h"

#include <utility>

namespace horde {

// Ids outside 0..62, negative ones included, share bit 63, which also keeps the shift within 64
// bits.
uint64_t Button::bitOf(int id) { return id < 0 || id > 62 ? (1ull << 63) : (1ull << id); }
bool Button::takes(int id) const { return (heldMask_ & bitOf(id)) != 0; }

void Button::onPointerDown(const PointerEventData& e) {
    if (!interactable) return;
    // A repeated down from a held pointer raises onPress again but is counted once.
    if (!takes(e.pointerId)) {
        heldMask_ |= bitOf(e.pointerId);
        ++holders_;
    }
    onPress.invokeFrom(*this, "onPress", e);
}

void Button::onPointerUp(const PointerEventData& e) {
    // Read before the bit is cleared, and kept for the click that follows the release.
    releaseWasOurs_ = takes(e.pointerId);
    if (!releaseWasOurs_) return;  // pressed while not interactable
    heldMask_ &= ~bitOf(e.pointerId);
    if (holders_ > 0) --holders_;
    onRelease.invokeFrom(*this, "onRelease", e);
}

void Button::onPointerClick(const PointerEventData&) {
    if (interactable && std::exchange(releaseWasOurs_, false)) onClick.invokeFrom(*this, "onClick");
}

}  // namespace horde
