// The blood panel's look: a red vignette at the screen's edges that pulses with each blow,
// reaching further in and darker as the health runs down.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace horde::scenes {

// On the blood panel beside BloodPanelDamageIndicator (which shows the panel on a blow and
// hides it 0.4 s later). Each time the panel shows, `image`'s alpha rises over kRiseSeconds to
// the pulse's peak and falls back towards nothing by the time the panel hides; the peak and
// the picture (how far the red reaches in) follow the health bar's share: a light blow at full
// health tints only the rim, one near death reaches well into the view. Writes only the image.
class BloodPulse : public Component {
public:
    Ref<Image> image{"image"};
    Ref<Slider> healthBar{"healthBar"};

    static constexpr float kRiseSeconds = 0.06f, kFallSeconds = 0.34f;
    static constexpr float kPeakFull = 0.55f, kPeakLow = 0.95f;  // alpha at full and no health
    static constexpr int kDepths = 4;  // pictures from the rim only to deep

    // The alpha `seconds` after a blow at health share `health` (0 to 1).
    static float alphaAt(float seconds, float health);
    // The vignette of depth 0 (the rim) to kDepths - 1 (deep); the same picture every call.
    static PictureRef picture(int depth);
    static int depthFor(float health);

protected:
    void onEnable() override;
    void update() override;

private:
    double shownAt_ = 0;
};

}  // namespace horde::scenes
