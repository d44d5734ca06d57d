// A UI text label.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace horde {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Drawn in its rectangle at fontSize (canvas units, the height of a line), aligned by
// `alignment`, wrapped at the rectangle's width; overflowing lines are clipped. Labels do not
// catch pointers unless raycastTarget is set.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string s, int size = 32, TextAnchor align = TextAnchor::UpperLeft)
        : text(std::move(s)), fontSize(size), alignment(align) {
        raycastTarget = false;
    }

    std::string text;  // UTF-8
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
};

}  // namespace horde
