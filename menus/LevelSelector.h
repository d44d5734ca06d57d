// LevelSelector: the lock of one map's level buttons beyond the map's saved progress.
#pragma once

#include <vector>

#include "base/SavedKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace horde {

// Shared by DustLevelSelector, JungleLevelSelector and CityLevelSelector, which differ only in
// the progress key. Before its first frame (the first time its panel is shown in the loaded
// main menu) it reads the map's progress P (absent: 1) and makes every button at position
// k > P, counted from 1, not interactable. It never makes a button interactable: the scene
// builds them usable. A progress above the button count leaves them all usable. A raise of the
// progress after the set-up shows at the next load of the main menu.
class LevelSelector : public Component {
public:
    std::vector<Ref<Button>> levelButtons;  // the map's level buttons in level order (scene)

protected:
    explicit LevelSelector(const keys::IntKey& progressKey) : progressKey_(progressKey) {}
    void start() override;

private:
    const keys::IntKey& progressKey_;
};

}  // namespace horde
