// The reset of the zombies layer's statics (the kind spawners' shared count and interval).
#pragma once

namespace horde::zombies {

// Puts every static of the zombies layer back to its process-start value. For tests: a game
// never resets them.
void resetStatics();

}  // namespace horde::zombies
