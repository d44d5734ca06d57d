// AudioController: the main menu's music and sound switches, kept in "musicFloat" and "audioFloat".
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// Saved values: 0 on (also when absent), 1 off. A saved value other than 0 and 1 (never written
// by the game) leaves the scene's `music` / `audio` in force. Sound off sets the engine's master
// volume to 0, which silences everything the world plays (music included) until it is set
// again, across scene loads; `music` keeps its own state meanwhile. The scene sets the Refs;
// a missing one ends the operation at the step that reaches it.
class AudioController : public Component {
public:
    Ref<AudioSource> missionMusic{"missionMusic"};   // the music the music switch starts and stops
    bool music = true;                               // music on
    bool audio = true;                               // sound on
    float musicFloat = 0;                            // saved "musicFloat" as last read
    float audioFloat = 0;                            // saved "audioFloat" as last read
    Ref<GameObject> musicButtonOn{"musicButtonOn"};  // shown while music is on
    Ref<GameObject> musicButtonOff{"musicButtonOff"};  // shown while music is off
    Ref<GameObject> audioButtonOn{"audioButtonOn"};    // shown while sound is on
    Ref<GameObject> audioButtonOff{"audioButtonOff"};  // shown while sound is off

    // The volumes the pause panel sets (0 to 1), for the rest of the run: the music's source
    // plays at musicVolume, and with sound on the master volume is soundVolume.
    static inline float musicVolume = 1;
    static inline float soundVolume = 1;
    // Both volumes clamped into 0..1 (not a number: left as they are), applied at once to this
    // world's master volume (when the saved sound switch is on) and to its music sources.
    static void setVolumes(World& world, float music, float sound);

    // Toggles the music: its switch's look, the source playing or stopped, "musicFloat".
    void MusicButton();
    // Toggles all sound: its switch's look, the master volume (1 on, 0 off), "audioFloat".
    void AudioButton();

    // Whether a music switch of the scene that governs `source` (as its missionMusic) is off.
    // What else starts that source (the country choice, when a lookup's reply comes in) asks
    // first, so that the music stays off while its switch shows off. Before a switch's set-up
    // it holds the scene's `music`.
    static bool musicHeldOff(const World& world, const AudioSource& source);

protected:
    // Before the first frame: both states from the saved keys, then the switches, the music
    // and the master volume to match.
    void start() override;

private:
    void showMusic();
    void showAudio();
};

}  // namespace horde
