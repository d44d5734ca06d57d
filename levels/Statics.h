// The reset of the levels layer's statics (the cross-scene record and the level statics).
#pragma once

namespace horde::levels {

// Puts DataHandler's record and SceneController's level configuration, figures and unlock
// statics back to their process-start values, and forgets which unusable saved values were said.
// For tests: a game never resets them.
void resetStatics();

}  // namespace horde::levels
