// A UI image: a picture (or a plain colour) with a colour tint and a fill amount.
#pragma once

#include <algorithm>

#include "platform/picture/Picture.h"
#include "platform/ui/Graphic.h"

namespace horde {

// Drawn as the picture stretched over its rectangle (a plain rectangle without one), times
// `color`. A Filled image shows only the fillAmount part of it, from its fillOrigin side:
// Horizontal from the left (origin 0) or right (1); Vertical from the bottom (0) or top (1);
// Radial360 clockwise from the top.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    PictureRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool preserveAspect = false;
    // Rounded corners of a plain Simple image (no sprite), canvas units; 0 is square. The
    // rounding is drawn only: the image still catches pointers over its whole rectangle.
    float cornerRadius = 0;

    float fillAmount() const { return fillAmount_; }
    // Clamped into [0, 1]; NaN is ignored.
    void setFillAmount(float f) {
        if (f == f) fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    }

private:
    float fillAmount_ = 1;
};

}  // namespace horde
