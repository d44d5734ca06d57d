// The cross-scene record: what the main menu chose for the next level, kept in process statics.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// The statics are the record; the component only keeps one carrier object alive across loads.
// The statics hold their defaults from process start, are never saved and never reset by a
// scene load (tests reset them with levels::resetStatics()).
class DataHandler : public Component {
public:
    static inline int selectedGun = 0;    // gun number 1 to 12; 0: none chosen in this run
    static inline int scopeInt = 1;       // 1 iron sight, 2 red dot, 3 3x scope
    static inline int supressorInt = 0;   // 1 suppressor fitted, 0 not
    static inline int levelNumber = 0;    // level to play, 1 to 70; 0: none chosen in this run
    static inline bool showOrNot = true;  // the remote notification may still be filled in

protected:
    // Looks up an active object named "DataHandler" (its own object counts when it carries
    // that name); if one is found, its own object goes at the end of the frame. Either way
    // its own object is kept across scene loads.
    void awake() override;

private:
    Ref<GameObject> dataHandler{"dataHandler"};
};

}  // namespace horde
