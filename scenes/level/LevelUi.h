// Small builders for the level scenes' UI: panels, labels and buttons laid out in canvas units.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/level/UiStyle.h"

namespace horde::scenes::level {

using Layout = RectTransform::Layout;

// A rectangle of `size` whose centre sits `offset` canvas units from the anchor point `anchor`
// (a fraction of the parent's rectangle).
inline Layout at(Vec2 anchor, Vec2 offset, Vec2 size) {
    return {anchor, anchor, {0.5f, 0.5f}, offset, size};
}

// An object with a rectangle below `parent`.
inline GameObject& widget(World& w, std::string name, GameObject& parent, const Layout& l) {
    GameObject& o = w.createObject(std::move(name), &parent);
    o.addComponent<RectTransform>(l);
    return o;
}

// A filled panel. With `catches` it takes the pointers over it (a modal display), else they
// pass through to what lies below.
inline GameObject& panel(World& w, std::string name, GameObject& parent, const Layout& l, Color c,
                         bool catches = true) {
    GameObject& o = widget(w, std::move(name), parent, l);
    auto& img = o.addComponent<Image>();
    img.color = c;
    img.raycastTarget = catches;
    return o;
}

// A panel in the shared style: opaque colour `c` with the style's rounded corners.
inline GameObject& card(World& w, std::string name, GameObject& parent, const Layout& l, Color c,
                        bool catches = true) {
    GameObject& o = panel(w, std::move(name), parent, l, c, catches);
    o.getComponent<Image>()->cornerRadius = style::kCorner;
    return o;
}

inline Text& label(World& w, std::string name, GameObject& parent, const Layout& l,
                   std::string text, int size = 40, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject& o = widget(w, std::move(name), parent, l);
    return o.addComponent<Text>(std::move(text), size, align);
}

// A button in the shared style with a caption (a child named "<name>Text", inset by the
// style's margin so that it never runs into the rounded corners).
inline Button& button(World& w, std::string name, GameObject& parent, const Layout& l,
                      std::string caption, Color c = style::kCard) {
    GameObject& o = card(w, name, parent, l, c);
    label(w, name + "Text", o, RectTransform::stretch(style::kGap), std::move(caption),
          style::kButton);
    return o.addComponent<Button>();
}

}  // namespace horde::scenes::level
