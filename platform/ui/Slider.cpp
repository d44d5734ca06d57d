// Slider value keeping and pointer following.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/ui/RectTransform.h"

namespace horde {

Slider::Slider(const Settings& s)
    : direction(s.direction),
      min_(s.minValue),
      max_(std::max(s.minValue, s.maxValue)),
      whole_(s.wholeNumbers) {
    // The comparison fails only for NaN, which then starts at the minimum. constrain() reads min_,
    // max_ and whole_, so they must be set before this.
    value_ = constrain(s.value == s.value ? s.value : min_);
}

float Slider::constrain(float v) const {
    v = std::clamp(v, min_, max_);
    if (!whole_) return v;
    float r = std::round(v);
    // Rounding can leave the range: in [0.4, 2.6], 0.4 rounds to 0 and is raised to 1, while 2.6
    // rounds to 3 and is lowered to 2. In [0.2, 0.8] neither step finds a whole number, so the
    // result is 0.2.
    if (r < min_) r = std::ceil(min_);
    if (r > max_) r = std::floor(max_);
    return r < min_ || r > max_ ? min_ : r;  // no whole number in the range
}

void Slider::set(float v, bool notify) {
    if (v != v) return;
    float nv = constrain(v);
    // Compared after constraining, so with whole numbers a drag from 2.1 to 2.4 notifies no one.
    if (nv == value_) return;
    // Stored before the listeners run, so they read the new value from value().
    value_ = nv;
    if (notify) onValueChanged.invokeFrom(*this, "onValueChanged", value_);
}

void Slider::setRange(float lo, float hi) {
    // NaN in either bound leaves the whole range as it was.
    if (lo != lo || hi != hi) return;
    min_ = lo;
    max_ = std::max(lo, hi);
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }

void Slider::follow(const PointerEventData& e) {
    Rect r = RectTransform::screenRectOf(gameObject());
    float t = 0;
    switch (direction) {
        case Direction::LeftToRight:
            t = r.width > 0 ? (e.position.x - r.x) / r.width : 0;
            break;
        case Direction::RightToLeft:
            t = r.width > 0 ? 1 - (e.position.x - r.x) / r.width : 0;
            break;
        case Direction::BottomToTop:
            t = r.height > 0 ? (e.position.y - r.y) / r.height : 0;
            break;
        case Direction::TopToBottom:
            // Screen y grows upwards, hence the flip: with r.y 100 and height 200, a pointer at y
            // 250 gives 1 - 0.75 = 0.25.
            t = r.height > 0 ? 1 - (e.position.y - r.y) / r.height : 0;
            break;
    }
    setNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::onPointerDown(const PointerEventData& e) {
    // A press made while not interactable never becomes a drag, even if the slider is enabled
    // before the pointer comes up.
    dragging_ = interactable;
    if (dragging_) follow(e);
}

void Slider::hashState(StateHasher& h) const {
    h.add(value_);
    h.add(min_);
    h.add(max_);
}

void Slider::onDrag(const PointerEventData& e) {
    if (dragging_ && interactable) follow(e);
}

}  // namespace horde
