// WavesByKills: shows the wave's start number.
#include "zombies/WavesByKills.h"

#include "platform/text/NumberText.h"

namespace horde {

void WavesByKills::start() { timerText->text = patternZero(static_cast<float>(startTime)); }

}  // namespace horde
