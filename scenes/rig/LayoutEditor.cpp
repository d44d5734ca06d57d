// The layout editor's screen and what its buttons, slider and drags do.
#include "scenes/rig/LayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Screen.h"
#include "platform/settings/ControlSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorIcon.h"
#include "scenes/level/LevelUi.h"
#include "scenes/level/UiStyle.h"
#include "scenes/rig/HudIcons.h"

namespace horde::scenes {

namespace {

using level::at;

// Worked out from the screen's present aspect at each call, so an edit after a turn of the screen
// goes to the class then showing.
const std::string& aspectClass(World& w) {
    return Settings::aspectClassOf(w.service<Screen>().aspect());
}

// An empty list means the control has no icon here; buildLayoutEditor then writes "Move" on its
// copy instead.
std::vector<IconShape> iconOf(std::string_view control) {
    if (control == "FireButton") return fireIcon();
    if (control == "AimButton") return aimIcon();
    if (control == "ReloadButton") return reloadIcon();
    if (control == "InspectButton") return inspectIcon();
    if (control == "JumpButton") return jumpIcon();
    if (control == "PauseButton") return pauseIcon();
    return {};
}

}  // namespace

// The captions and the slider are filled in here at each opening, since the settings may have
// changed since the last one.
void LayoutEditor::Open() {
    if (GameObject* h = hideWhileOpen.get()) h->setActive(false);
    panel->setActive(true);
    refresh();
}

void LayoutEditor::Done() {
    world().service<ControlSettings>().save();
    panel->setActive(false);
    if (GameObject* h = hideWhileOpen.get()) h->setActive(true);
}

void LayoutEditor::Reset() {
    world().service<ControlSettings>().edit().resetLayout(aspectClass(world()));
    refresh();
}

// Flips the stored flag, not what the caption says, and then rewrites the captions from the
// settings, so the two cannot drift apart.
void LayoutEditor::toggle(const char* key) {
    ControlSettings& c = world().service<ControlSettings>();
    c.edit().set(key, !c.flag(key));
    refresh();
}

void LayoutEditor::ToggleMirror() { toggle("controls.left_handed"); }
void LayoutEditor::ToggleJoystick() { toggle("controls.floating_joystick"); }
void LayoutEditor::ToggleAutofire() { toggle("controls.autofire"); }
void LayoutEditor::ToggleGyro() { toggle("controls.gyro"); }

void LayoutEditor::SetOpacity() {
    ControlSettings& c = world().service<ControlSettings>();
    const long long v = std::lround(opacitySlider->value());
    // Opacity is stored as a whole number. A move that rounds to the stored value makes no edit:
    // 54.6 gives 55, and nothing is written if 55 is already there.
    if (v != c.settings().number("controls.opacity")) c.edit().set("controls.opacity", v);
}

void LayoutEditor::refresh() {
    const ControlSettings& c = world().service<ControlSettings>();
    auto onOff = [&](const char* key) { return c.flag(key) ? "On" : "Off"; };
    mirrorText->text = std::string("Left hand: ") + onOff("controls.left_handed");
    joystickText->text = c.flag("controls.floating_joystick") ? "Stick: floating" : "Stick: fixed";
    autofireText->text = std::string("Autofire: ") + onOff("controls.autofire");
    gyroText->text = std::string("Gyro: ") + onOff("controls.gyro");
    // Set without notifying, because this only shows the stored value; a notification would run
    // SetOpacity in the middle of a refresh.
    opacitySlider->setValueWithoutNotify(float(c.settings().number("controls.opacity")));
}

// Turns a drag into a new stored place or size for one control. It never moves the copy itself:
// the preview's TouchLayout places that from the settings. `control` is the bare name, such as
// "FireButton", while the copy's widget carries the prefix "Layout".
void LayoutEditor::dragged(const std::string& control, Vec2 deltaPx, bool resize) {
    TouchLayout& layout = *preview;
    const TouchSlot* slot = layout.slotNamed("Layout" + control);
    Canvas* canvas = RectTransform::canvasOf(gameObject());
    if (!slot || !canvas || !slot->widget) return;
    const float k = std::max(canvas->scaleFactor(), 1e-3f);
    const Vec2 d = deltaPx / k;  // canvas units
    const Rect units = canvas->rect();
    const Rect shown = slot->widget->rect();
    // The default rectangle gives the side that a size of 1 stands for; `shown` is where the copy
    // is now.
    const Rect home = layout.defaultRect(*slot);

    ControlSettings& settings = world().service<ControlSettings>();
    const std::string& cls = aspectClass(world());
    const bool mirrored = settings.flag("controls.left_handed");
    Settings::ControlLayout own;
    // setLayout is given the whole set for the aspect class, so start from a copy of it; otherwise
    // the places of the other controls would be lost.
    if (const Settings::ControlLayout* l = settings.settings().layout(cls)) own = *l;
    Settings::ControlPlace p;
    if (auto it = own.find(control); it != own.end()) {
        p = it->second;
    } else {
        // First touch of a control still at its default place: start from where it shows.
        const float x = shown.center().x / units.width;
        // Places are stored as fractions of the canvas and for the right-handed layout. With the
        // mirror on, a control showing at 0.1 of the width is stored as 0.9.
        p = {mirrored ? 1 - x : x, shown.center().y / units.height, 1};
    }
    if (resize) {
        // The corner handle sits in the top right corner: moving it out by (g, g) grows the side by
        // 2g about the fixed centre.
        const float side = std::max(home.width, 1e-3f) * p.size;
        // For a default side of 200 at size 1, a drag of (10, 10) units gives 220 / 200 = 1.1,
        // before the limits apply.
        p.size = std::clamp((side + d.x + d.y) / std::max(home.width, 1e-3f), Settings::kSizeMin,
                            Settings::kSizeMax);
    } else {
        const float dx = d.x / units.width;
        // On a mirrored screen a drag to the right lowers the stored x: 96 units on a canvas 1920
        // wide takes 0.8 to 0.75. The clamp keeps the stored centre within the canvas.
        p.x = std::clamp(p.x + (mirrored ? -dx : dx), 0.0f, 1.0f);
        p.y = std::clamp(p.y + d.y / units.height, 0.0f, 1.0f);
    }
    own[control] = p;
    settings.edit().setLayout(cls, own);
}

// Builds the copies from the control table first, then the bar that edits the other settings, and
// wires both to one LayoutEditor. The caller sets hideWhileOpen if something must be hidden
// meanwhile.
LayoutEditor& buildLayoutEditor(World& w) {
    GameObject& root = w.createObject("LayoutEditor");
    auto& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.sortingOrder = 100;  // above the HUD, the level's displays and the menu
    GameObject& panel =
        level::panel(w, "LayoutEditorPanel", root, RectTransform::stretch(), style::kScreen);
    auto& editor = root.addComponent<LayoutEditor>();
    editor.panel = panel;

    // The copies first, under the bar: a drag on one moves it, on its corner resizes it.
    auto& preview = panel.addComponent<TouchLayout>();
    // The same areas are kept clear as on the HUD, so a copy is held off them just as the real
    // control is.
    preview.keepClear = TouchLayout::hudKeepClear();
    for (const ControlSpec& c : touchControlSpecs()) {
        const std::string name = std::string("Layout") + c.name;
        GameObject& o = level::widget(w, name, panel, at(c.corner, c.offset, c.size));
        auto& face = o.addComponent<VectorIcon>();
        face.shapes = controlFace();
        face.padding = 0;
        face.outline = 0;
        face.color = {0.3f, 0.34f, 0.42f, 0.85f};
        if (auto icon = iconOf(c.name); !icon.empty()) {
            GameObject& g = level::widget(w, name + "Icon", o, RectTransform::stretch());
            auto& i = g.addComponent<VectorIcon>();
            i.shapes = std::move(icon);
            // The icon covers the whole face, so it must let the pointer through to the face,
            // whose handle takes the drag. The caption below does the same.
            i.raycastTarget = false;
        } else {
            level::label(w, name + "Caption", o, RectTransform::stretch(), "Move", 48)
                .raycastTarget = false;
        }
        auto& move = o.addComponent<LayoutHandle>();
        move.editor = editor;
        move.control = c.name;
        // A child of the copy, so it travels with it. The pivot of 0.65 on the copy's top right
        // corner puts 39 of its 60 units inside the copy and 21 outside.
        GameObject& corner = level::widget(w, name + "Resize", o,
                                           {{1, 1}, {1, 1}, {0.65f, 0.65f}, {0, 0}, {60, 60}});
        auto& cornerFace = corner.addComponent<Image>();
        cornerFace.color = style::kMark;
        cornerFace.cornerRadius = 12;
        auto& grow = corner.addComponent<LayoutHandle>();
        grow.editor = editor;
        grow.control = c.name;
        grow.resize = true;
        // The bare control name goes in as well, because the widget's own name has the prefix; it
        // is the same key under which `dragged` stores the place.
        preview.slots.push_back({need(o.getComponent<RectTransform>()), c.corner, c.offset, c.size,
                                 true, -1, true, c.name});
    }
    editor.preview = preview;

    // The bar, drawn over the copies: four switches, then the opacity, Reset and Done.
    GameObject& bar = level::widget(w, "LayoutBar", panel, at({0.5f, 1}, {0, -140}, {1500, 250}));
    // The sign of the y offset picks the edge of the bar to anchor to: positive counts up from the
    // bottom, negative down from the top. The caption's Text is returned so that refresh can
    // rewrite it.
    auto button = [&](const char* name, Vec2 at2, float width, const char* caption, Color c,
                      void (LayoutEditor::*op)()) -> Text& {
        Button& b = level::button(w, name, bar,
                                  at(at2.y > 0 ? Vec2{0.5f, 0} : Vec2{0.5f, 1}, at2, {width, 100}),
                                  caption, c);
        b.onClick.add(editor, op);
        Text& t =
            need(need(b.gameObject().findChild(std::string(name) + "Text")).getComponent<Text>());
        t.fontSize = style::kSmall;
        return t;
    };
    // The four switches start with empty captions; refresh writes them when the editor opens.
    editor.mirrorText = button("LayoutMirrorButton", {-555, -55}, 360, "", style::kCard,
                               &LayoutEditor::ToggleMirror);
    editor.joystickText = button("LayoutJoystickButton", {-185, -55}, 360, "", style::kCard,
                                 &LayoutEditor::ToggleJoystick);
    editor.autofireText = button("LayoutAutofireButton", {185, -55}, 360, "", style::kCard,
                                 &LayoutEditor::ToggleAutofire);
    editor.gyroText =
        button("LayoutGyroButton", {555, -55}, 360, "", style::kCard, &LayoutEditor::ToggleGyro);
    button("LayoutResetButton", {270, 50}, 250, "Reset", style::kBack, &LayoutEditor::Reset);
    button("LayoutDoneButton", {560, 50}, 250, "Done", style::kGo, &LayoutEditor::Done);
    level::label(w, "LayoutOpacityCaption", bar, at({0.5f, 0}, {-560, 50}, {260, 70}), "Opacity",
                 style::kBody, TextAnchor::MiddleRight);
    GameObject& s =
        level::widget(w, "LayoutOpacitySlider", bar, at({0.5f, 0}, {-180, 50}, {440, 100}));
    s.addComponent<Image>().color = {1, 1, 1, 0};  // catches the finger; the slider draws itself
    auto& opacity = s.addComponent<Slider>(Slider::Settings{10, 100, true, 100});
    opacity.onValueChanged.add(editor, &LayoutEditor::SetOpacity);
    editor.opacitySlider = opacity;
    level::label(w, "LayoutHint", panel, at({0.5f, 0.5f}, {0, 0}, {1100, 60}),
                 "Drag a control to move it, its yellow corner to resize it", style::kSmall)
        .color = style::kTextDim;

    // Only the panel is switched off, the object that Open and Done toggle; the root holding the
    // editor stays active.
    panel.setActive(false);
    return editor;
}

}  // namespace horde::scenes
