// The layout checker of the scene tests: lays out what a scene shows at the phone and desktop
// sizes the game is played at and names every text or control that overlaps another, a text
// that does not fit its box, and a control smaller than the style's smallest. To check a new
// panel: show it in a world, then EXPECT_EQ(layout::faultsAtEverySize(world, {"ItsName"}), none).
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Font.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/level/UiStyle.h"

#ifndef HORDE_FONT_REGULAR
#define HORDE_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef HORDE_FONT_BOLD
#define HORDE_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace horde::layout {

// The screen sizes every layout is checked at: 16:9 desktop, a short 20:9 window, a 20:9
// phone in landscape and 4:3.
inline const std::vector<Vec2> kScreens = {{1280, 720}, {1280, 576}, {2400, 1080}, {1024, 768}};

struct Rules {
    // The shorter side of a control (button, movable slider, joystick), canvas units.
    float minControl = scenes::style::kMinControl;
    // Objects that count as content though they hold no text or control (a picture, the
    // crosshair): they may overlap nothing either.
    std::vector<std::string> content;
    // Pairs that share space by design (in either order).
    std::vector<std::pair<std::string, std::string>> mayOverlap;
};

namespace detail {

// The font the window draws with, measured the same way (no GL needed).
inline const frontend::Font& font() {
    static const frontend::Font f(HORDE_FONT_REGULAR, HORDE_FONT_BOLD);
    return f;
}

inline bool below(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

inline bool apart(const Rect& a, const Rect& b) {
    constexpr float kSlack = 0.5f;  // pixels: touching edges are not an overlap
    return a.x + a.width <= b.x + kSlack || b.x + b.width <= a.x + kSlack ||
           a.y + a.height <= b.y + kSlack || b.y + b.height <= a.y + kSlack;
}

inline bool inside(const Rect& in, const Rect& out) {
    constexpr float kSlack = 0.5f;
    return in.x >= out.x - kSlack && in.y >= out.y - kSlack &&
           in.x + in.width <= out.x + out.width + kSlack &&
           in.y + in.height <= out.y + out.height + kSlack;
}

inline bool isControl(const GameObject& o) {
    if (o.getComponent<Button>() || o.getComponent<Joystick>()) return true;
    const Slider* s = o.getComponent<Slider>();
    return s && s->interactable;
}

inline const Text* shownText(const GameObject& o) {
    const Text* t = o.getComponent<Text>();
    return t && t->enabled() && !t->text.empty() ? t : nullptr;
}

// What keeps `t` from fitting `box` at `scale` pixels a canvas unit, or "" when it fits:
// every word on one line (no word cut) and every wrapped line within the box's height.
inline std::string misfit(const Text& t, const Rect& box, float scale) {
    const float lh = std::max(1.0f, t.fontSize * scale);
    const auto& f = font();
    std::string word;
    std::istringstream words(t.text);
    while (words >> word)
        if (f.width(word, lh, t.bold) > box.width + 0.5f)
            return "the word \"" + word + "\" is wider than its box";
    const auto lines = f.wrap(t.text, lh, std::max(lh, box.width), t.bold);
    if (lines.size() * lh > box.height + 0.5f)
        return std::to_string(lines.size()) + " lines of " + std::to_string(int(lh)) +
               " px do not fit a box " + std::to_string(int(box.height)) + " px high";
    return "";
}

}  // namespace detail

// The faults of what is drawn now below the active objects named in `roots` (and the roots
// themselves), at the world's current screen size. Each fault is one line naming the objects.
inline std::vector<std::string> faultsOf(World& world, const std::vector<std::string>& roots,
                                         const Rules& rules = {}) {
    std::vector<std::string> out;
    std::vector<const GameObject*> rootObjects;
    for (const std::string& r : roots) {
        if (const GameObject* o = world.find(r))
            rootObjects.push_back(o);
        else
            out.push_back(r + " is not shown");
    }
    const EventSystem* es = world.findService<EventSystem>();
    if (!es) return out;
    const Vec2 screen = world.service<Screen>().size();
    struct Item {
        const GameObject* object;
        Rect rect;
        float scale;
    };
    std::vector<Item> items;
    for (const UiNode& n : es->drawList()) {
        const GameObject& o = *n.object;
        const bool under = std::any_of(rootObjects.begin(), rootObjects.end(),
                                       [&](auto* r) { return &o == r || detail::below(o, *r); });
        if (!under) continue;
        const bool content =
            std::find(rules.content.begin(), rules.content.end(), o.name) != rules.content.end();
        if (detail::isControl(o) || detail::shownText(o) || content)
            items.push_back({&o, n.screenRect, n.canvas ? n.canvas->scaleFactor() : 1.0f});
    }
    auto mayOverlap = [&](const std::string& a, const std::string& b) {
        return std::any_of(rules.mayOverlap.begin(), rules.mayOverlap.end(), [&](const auto& p) {
            return (p.first == a && p.second == b) || (p.first == b && p.second == a);
        });
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        const std::string& name = a.object->name;
        if (!detail::inside(a.rect, {0, 0, screen.x, screen.y}))
            out.push_back(name + " leaves the screen");
        if (const Text* t = detail::shownText(*a.object)) {
            const std::string why = detail::misfit(*t, a.rect, a.scale);
            if (!why.empty()) out.push_back(name + " does not fit its box: " + why);
        }
        if (detail::isControl(*a.object)) {
            const float side = std::min(a.rect.width, a.rect.height) / a.scale;
            if (side + 0.5f < rules.minControl)
                out.push_back(name + " is " + std::to_string(int(side)) +
                              " units across, below the smallest control (" +
                              std::to_string(int(rules.minControl)) + ")");
        }
        for (size_t j = 0; j < i; ++j) {
            const Item& b = items[j];
            if (detail::below(*a.object, *b.object) || detail::below(*b.object, *a.object)) {
                // A control's own caption or mark stays within the control.
                const Item& inner = detail::below(*a.object, *b.object) ? a : b;
                const Item& outer = &inner == &a ? b : a;
                if (detail::isControl(*outer.object) && !detail::inside(inner.rect, outer.rect))
                    out.push_back(inner.object->name + " sticks out of " + outer.object->name);
                continue;
            }
            if (!detail::apart(a.rect, b.rect) && !mayOverlap(name, b.object->name))
                out.push_back(name + " overlaps " + b.object->name);
        }
    }
    return out;
}

// The same at each of kScreens (one frame laid out at each), every fault prefixed by the size.
// The screen is left at the last size.
inline std::vector<std::string> faultsAtEverySize(World& world,
                                                  const std::vector<std::string>& roots,
                                                  const Rules& rules = {}) {
    std::vector<std::string> out;
    for (Vec2 size : kScreens) {
        world.service<Screen>().setSize(size);
        world.step();
        const std::string at =
            std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ": ";
        for (const std::string& f : faultsOf(world, roots, rules)) out.push_back(at + f);
    }
    return out;
}

}  // namespace horde::layout
