// The music and sound switches.
#include "menus/AudioController.h"

#include <algorithm>

#include "base/SavedKeys.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"

namespace horde {

namespace {

constexpr float kOn = 0;   // saved value of a switch that is on
constexpr float kOff = 1;  // saved value of a switch that is off

// A saved switch value onto its state; values other than 0 and 1 leave `state` as it is.
void apply(float saved, bool& state) {
    // Exact comparison is fine here: 0 and 1 have exact float forms, and the buttons write these
    // same constants. NaN matches neither branch.
    if (saved == kOn)
        state = true;
    else if (saved == kOff)
        state = false;
}

}  // namespace

void AudioController::start() {
    const Store& store = world().store();
    // The volumes are read before the two show calls below, which pass them on to the source and
    // the master volume.
    musicVolume = keys::volumeOf(store, keys::MusicVolume);
    soundVolume = keys::volumeOf(store, keys::SoundVolume);
    musicFloat = keys::read(store, keys::musicFloat);
    apply(musicFloat, music);
    audioFloat = keys::read(store, keys::audioFloat);
    apply(audioFloat, audio);
    showMusic();
    showAudio();
}

void AudioController::showMusic() {
    if (music) {
        musicButtonOn->setActive(true);
        musicButtonOff->setActive(false);
        // Set before play(), so the music does not begin at the volume the source had before.
        missionMusic->setVolume(musicVolume);
        missionMusic->play();
    } else {
        musicButtonOff->setActive(true);
        musicButtonOn->setActive(false);
        missionMusic->stop();
    }
}

void AudioController::showAudio() {
    if (audio) {
        audioButtonOn->setActive(true);
        audioButtonOff->setActive(false);
        world().service<Audio>().setMasterVolume(soundVolume);
    } else {
        audioButtonOff->setActive(true);
        audioButtonOn->setActive(false);
        // soundVolume itself is kept: at 0.4, switching off sends 0 and switching on again sends
        // 0.4.
        world().service<Audio>().setMasterVolume(0);
    }
}

bool AudioController::musicHeldOff(const World& world, const AudioSource& source) {
    // Sources are matched by address, so a switch that governs another source has no say. A scene
    // without a controller holds nothing off.
    for (const AudioController* c : world.findObjectsOfType<AudioController>())
        if (!c->music && c->missionMusic.get() == &source) return true;
    return false;
}

void AudioController::setVolumes(World& world, float music, float sound) {
    // NaN is the one value unequal to itself, so it skips the assignment and the previous volume
    // stays. Otherwise 1.4 becomes 1 and -0.2 becomes 0.
    if (music == music) musicVolume = std::clamp(music, 0.0f, 1.0f);
    if (sound == sound) soundVolume = std::clamp(sound, 0.0f, 1.0f);
    Store& store = world.store();
    // Each key is written only when its value differs, so repeating a call with the same volumes
    // writes nothing.
    if (keys::read(store, keys::MusicVolume) != musicVolume)
        keys::write(store, keys::MusicVolume, musicVolume);
    if (keys::read(store, keys::SoundVolume) != soundVolume)
        keys::write(store, keys::SoundVolume, soundVolume);
    // The saved switch is asked because this static function has no instance, and the scene may
    // hold no controller. With sound off the new volume is still stored, and showAudio() applies
    // it at the next switch-on.
    if (keys::read(world.store(), keys::audioFloat) != kOff)
        world.service<Audio>().setMasterVolume(soundVolume);
    // Only the volume changes here: a stopped source is not started.
    for (AudioController* c : world.findObjectsOfType<AudioController>())
        if (c->missionMusic) c->missionMusic->setVolume(musicVolume);
}

void AudioController::MusicButton() {
    music = !music;
    showMusic();
    // Saved from the flipped state, so the next start() restores it; musicFloat keeps the value
    // read at set-up.
    keys::write(world().store(), keys::musicFloat, music ? kOn : kOff);
}

void AudioController::AudioButton() {
    audio = !audio;
    showAudio();
    keys::write(world().store(), keys::audioFloat, audio ? kOn : kOff);
}

}  // namespace horde
