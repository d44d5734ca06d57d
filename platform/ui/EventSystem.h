// The UI event system: sends this frame's pointer downs, drags and ups to widgets.
#pragma once

#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

class GameObject;
class Component;

// One widget in drawing order, with its rectangle in screen pixels.
struct UiNode {
    GameObject* object;
    Canvas* canvas;
    Rect screenRect;
};

// At frame step 2, after Input, for each pointer event of the frame in order:
//   down  finds the topmost pointer catcher under the position (in drawing order: canvases by
//         sortingOrder, then each canvas's tree depth first, later siblings above earlier ones)
//         and sends onPointerDown to the handlers of that object or, if it has none, of its
//         nearest ancestor that has one. A catcher is an object below an enabled canvas with an
//         enabled Graphic whose raycastTarget is set, or with an enabled PointerHandler.
//   move  sends onDrag to the object that took this pointer's down.
//   up    sends onPointerUp to that object, then onPointerClick if the up happens over it
//         (the catcher under the up resolves to the same object).
// A catcher without handlers up its chain swallows the pointer. Created by the first canvas
// that wakes; a world without canvases has none and input goes nowhere.
class EventSystem : public Service {
public:
    static constexpr int kPhase = -90;  // right after Input
    explicit EventSystem(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    // Every object below an enabled canvas and active in the hierarchy, in drawing order
    // (what the renderer draws, back to front). Cost: a walk over every canvas tree.
    std::vector<UiNode> drawList() const;
    // The topmost pointer catcher under a screen point, or nullptr.
    GameObject* hitTest(Vec2 screen) const;
    // The object that would receive a down at this point (the catcher or the ancestor with
    // handlers), or nullptr.
    GameObject* pointerTargetAt(Vec2 screen) const;
    // Whether some pointer is down on a widget now (e.g. so that a look drag ignores it).
    bool isPointerOverWidget(int pointerId) const { return presses_.count(pointerId) > 0; }

    void deliverInput() override;

private:
    struct Press {
        Ref<GameObject> target;
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    static bool catches(const GameObject& o);
    static GameObject* handlerOwner(GameObject* hit);
    static std::vector<PointerHandler*> handlersOn(GameObject& o);

    std::map<int, Press> presses_;
};

}  // namespace horde
