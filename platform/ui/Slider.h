// A UI slider: a value kept inside a range, moved by a pointer or by code.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

// The value always lies in [minValue, maxValue] (rounded to a whole number, halves away from
// zero, with wholeNumbers). setValue() clamps (and rounds) what it is given and calls
// onValueChanged with the new value only when that differs from the old one; NaN is ignored.
// A pointer pressed on the slider sets the value from its position along the slider's
// rectangle and keeps setting it while dragged (unless not interactable).
class Slider : public Component, public PointerHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    struct Settings {
        float minValue = 0;
        float maxValue = 1;
        bool wholeNumbers = false;
        float value = 0;
        Direction direction = Direction::LeftToRight;
    };
    Slider() = default;
    explicit Slider(const Settings& s);

    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Listeners<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or the rounding re-clamps the value (and notifies if it changed). A
    // maximum below the minimum is raised to it.
    void setRange(float minValue, float maxValue);
    void setWholeNumbers(bool on);
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

protected:
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void hashState(StateHasher& h) const override;

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void follow(const PointerEventData& e);

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    bool dragging_ = false;
};

}  // namespace horde
