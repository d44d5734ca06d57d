// Pointer dispatch over the canvases' widget trees.
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Guard.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace horde {

namespace {

// RectTransform::screenRectOf of every node, with what it finds by walking up carried down
// instead: the parent's rectangle in canvas units and the scale of the nearest canvas above.
void collect(GameObject& o, Canvas& canvas, Rect parentRect, float scale,
             std::vector<UiNode>& out) {
    // An inactive or destroyed object ends the walk here, so its whole subtree stays out of the
    // drawing order.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    // canvasOf() ignores the enabled flag too, so the scale used here agrees with what
    // screenRectOf() would find by walking up.
    if (Canvas* own = o.getComponent<Canvas>()) scale = own->scaleFactor();  // even a disabled one
    const Rect r = RectTransform::rectWithin(o, parentRect);
    // Pushed before its children, so a parent lies under them. The rectangle goes from canvas
    // units to pixels here: x 100 at scale 2 becomes 200. The recursion below keeps passing the
    // unscaled r.
    out.push_back({&o, &canvas, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}});
    for (GameObject* ch : o.children()) {
        // A nested canvas is a root of its own, drawn in its own turn.
        if (Canvas* c = ch->getComponent<Canvas>(); c && c->enabled()) continue;
        collect(*ch, canvas, r, scale, out);
    }
}

}  // namespace

// Flattens the enabled canvases, lowest first, into one back-to-front list. hitTest() depends on
// this order, as it reads the list from the end.
std::vector<UiNode> EventSystem::drawList() const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world().findObjectsOfType<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // On equal sortingOrder the canvas created later lies on top.
        return a->creationOrder() < b->creationOrder();
    });
    std::vector<UiNode> out;
    for (Canvas* c : canvases) {
        GameObject& root = c->gameObject();
        out.push_back({&root, c, RectTransform::screenRectOf(root)});
        for (GameObject* ch : root.children()) {
            // An enabled nested canvas takes its place by its own sortingOrder; walking it here as
            // well would list its widgets twice. A disabled one is walked as an ordinary part of
            // this tree.
            if (Canvas* nested = ch->getComponent<Canvas>(); nested && nested->enabled()) continue;
            collect(*ch, *c, c->rect(), c->scaleFactor(), out);
        }
    }
    return out;
}

// PointerHandler is not a Component, so each live component is tested by dynamic_cast. The result
// is a separate list, taken before any hook runs; a destroyed object gives an empty one.
std::vector<PointerHandler*> EventSystem::handlersOn(GameObject& o) {
    std::vector<PointerHandler*> out;
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && !o.destroyed())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
    return out;
}

bool EventSystem::catches(const GameObject& o) {
    if (o.getComponent<Canvas>())
        return false;  // the canvas itself covers the screen, not a widget
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        // A graphic with raycastTarget off does not settle the answer: a handler on the same
        // object still makes it catch.
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

// Climbs from the hit object itself to the first one with a live handler. The canvas object is
// still asked for handlers before the climb stops there, so events never pass from a nested canvas
// to the widgets around it.
GameObject* EventSystem::handlerOwner(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (!handlersOn(*o).empty()) return o;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

GameObject* EventSystem::hitTest(Vec2 screen) const {
    std::vector<UiNode> nodes = drawList();
    // Back to front read in reverse, so the first match is the topmost catcher.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->screenRect.contains(screen) && catches(*it->object)) return it->object;
    return nullptr;
}

GameObject* EventSystem::pointerTargetAt(Vec2 screen) const {
    GameObject* hit = hitTest(screen);
    return hit ? handlerOwner(hit) : nullptr;
}

void EventSystem::deliverInput() {
    Input* input = world().findService<Input>();
    if (!input) return;
    // Copied: a handler may feed input (a scripted control), which only joins the next frame.
    std::vector<PointerEvent> events = input->pointerEvents();
    for (const PointerEvent& e : events) {
        auto send = [&](GameObject& target, void (PointerHandler::*hook)(const PointerEventData&),
                        const PointerEventData& data) {
            // A hook may destroy the target, so this handle is tested before each further handler
            // is called.
            Ref<GameObject> keep(target);
            for (PointerHandler* h : handlersOn(target)) {
                if (!keep) return;
                guarded(world(), dynamic_cast<const Component*>(h), "pointer event",
                        [&] { (h->*hook)(data); });
            }
        };
        switch (e.action) {
            case PointerAction::Down: {
                // A repeated down for the same id drops the earlier press without an up. Otherwise
                // a down on empty space would leave later moves going to the old target.
                presses_.erase(e.pointerId);
                GameObject* target = pointerTargetAt(e.position);
                // With no press stored, this pointer's later moves and up are ignored, even over a
                // widget.
                if (!target) break;
                // Stored before the handlers run, so isPointerOverWidget() is already true inside
                // onPointerDown.
                presses_[e.pointerId] = {Ref<GameObject>(target), e.position, e.position};
                send(*target, &PointerHandler::onPointerDown,
                     {e.pointerId, e.position, e.position, {}});
                break;
            }
            case PointerAction::Move: {
                auto it = presses_.find(e.pointerId);
                if (it == presses_.end()) break;
                Press& p = it->second;
                // A down at (100, 50) followed by moves to (110, 50) and (125, 50) gives deltas
                // (10, 0) and (15, 0), while pressPosition stays (100, 50).
                PointerEventData d{e.pointerId, e.position, p.pressPosition,
                                   e.position - p.lastPosition};
                p.lastPosition = e.position;
                if (GameObject* t = p.target.get()) send(*t, &PointerHandler::onDrag, d);
                break;
            }
            case PointerAction::Up: {
                auto it = presses_.find(e.pointerId);
                if (it == presses_.end()) break;
                // Copied and erased before any hook runs, so handlers already see the pointer as
                // released and p does not depend on the map entry.
                Press p = it->second;
                presses_.erase(it);
                PointerEventData d{e.pointerId, e.position, p.pressPosition,
                                   e.position - p.lastPosition};
                GameObject* t = p.target.get();
                if (!t) break;
                send(*t, &PointerHandler::onPointerUp, d);
                // onPointerUp may have destroyed, hidden or moved the target, so both the handle
                // and the widget under the pointer are looked up afresh. Releasing over a button's
                // label still clicks the button, because the label resolves to it.
                if (p.target && pointerTargetAt(e.position) == p.target.get())
                    send(*p.target, &PointerHandler::onPointerClick, d);
                break;
            }
        }
    }
}

}  // namespace horde
