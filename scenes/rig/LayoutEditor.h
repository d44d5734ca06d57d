// The touch layout editor: the player's own places and sizes for the controls, their opacity,
// the left-handed mirror, the floating joystick and the assist switches, on one screen.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/rig/TouchLayout.h"

namespace horde::scenes {

// On the editor's canvas. `preview` lays out a copy of each control exactly as the HUD's
// TouchLayout lays out the real ones (the same table, the same settings), so what the player
// arranges is what the level shows. Every change goes at once into ControlSettings (for the
// screen's aspect class), which a level's HUD follows; Done writes them to the settings file
// and closes. Reset puts every control of this aspect class back at its default place and
// size (opacity and the switches stay). While open it hides `hideWhileOpen` (the pause box, so
// that no tap reaches what lay under it).
class LayoutEditor : public Component {
public:
    Ref<GameObject> panel{"panel"};
    Ref<TouchLayout> preview{"preview"};
    Ref<Slider> opacitySlider{"opacitySlider"};
    Ref<Text> mirrorText{"mirrorText"}, joystickText{"joystickText"}, autofireText{"autofireText"},
        gyroText{"gyroText"};
    Ref<GameObject> hideWhileOpen;  // may stay empty (the main menu)

    void Open();
    void Done();
    void Reset();
    void ToggleMirror();
    void ToggleJoystick();
    void ToggleAutofire();
    void ToggleGyro();
    void SetOpacity();  // the slider's change handler

    // A drag of `deltaPx` screen pixels on a control's copy (its body moves it, its corner
    // handle resizes it about its centre).
    void dragged(const std::string& control, Vec2 deltaPx, bool resize);

private:
    void refresh();
    void toggle(const char* key);
};

// On each control's copy and on its corner handle: hands the drags to the editor.
class LayoutHandle : public Component, public PointerHandler {
public:
    Ref<LayoutEditor> editor{"editor"};
    std::string control;
    bool resize = false;

protected:
    void onDrag(const PointerEventData& e) override { editor->dragged(control, e.delta, resize); }
};

// The editor's canvas "LayoutEditor" above every other, its panel "LayoutEditorPanel" hidden.
// Names (README): "LayoutMirrorButton", "LayoutJoystickButton", "LayoutAutofireButton",
// "LayoutGyroButton", "LayoutResetButton", "LayoutDoneButton" (each caption "<name>Text"),
// "LayoutOpacitySlider", and a copy "Layout<control>" of each control with its corner handle
// "Layout<control>Resize".
LayoutEditor& buildLayoutEditor(World& w);

}  // namespace horde::scenes
