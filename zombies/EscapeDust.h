// EscapeDust: the Dust map's looping mission countdown, startingTime first and then 12 s rounds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace horde {

// Shows `currentTime` in `timerText` rounded to whole seconds every frame; at 0 or below it
// starts again at 12 s, for as long as the object lives. It ends nothing and changes nothing
// else. Without `timerText` it still counts down but never restarts (the restart follows the
// label write).
class EscapeDust : public Component {
public:
    // Carried for the scene; the countdown reads none of them.
    Ref<GameObject> Gate1{"Gate1"}, Gate2{"Gate2"}, Gate3{"Gate3"}, Gate4{"Gate4"};
    bool area1Clear = false, area2Clear = false, area3Clear = false, area4Clear = false,
         area5Clear = false;
    float area1Timer = 0, area2Timer = 0, area3Timer = 0, area4Timer = 0, area5Timer = 0;

    Ref<Text> timerText{"timerText"};
    Ref<Text> informerText{"informerText"};  // carried for the scene; nothing writes it
    float startingTime = 0;                  // s, length of the first countdown

    float remaining() const { return currentTime; }

    static constexpr float kRoundLength = 12;  // s, every countdown after the first

protected:
    void start() override;
    void update() override;
    void hashState(StateHasher& h) const override;

private:
    void RestTime();
    float currentTime = 0;  // s left
};

}  // namespace horde
