// LoadOnClick: scene navigation and quitting for buttons.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace horde {

// Each operation takes effect at the end of the frame of the press (the engine's scene load);
// an unknown scene name is reported by the engine and ignored.
class LoadOnClick : public Component {
public:
    // Replaces the current scene with the scene named `level` ("MainMenu", "Dust", ...).
    void LoadScene(std::string level);
    // Builds the current scene again from scratch.
    void RestartScene();
    // Asks the application to end after this frame (the main loop reads the request).
    void Quit();
};

}  // namespace horde
