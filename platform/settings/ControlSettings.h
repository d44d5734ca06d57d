// The settings a player changes while playing (the touch controls, their layout, the aim
// assists and the gyro), kept for one world and written back to the settings file.
#pragma once

#include <string_view>

#include "platform/core/Service.h"
#include "platform/settings/Settings.h"

namespace horde {

// A copy of the world's settings, taken at first use, that the layout editor edits and that the
// controls read. edit() is the only way to change it and raises revision(), so that what follows
// it (the HUD's layout, the opacity) knows to look again. save() writes the [controls] and
// [layout] sections to the file the settings came from; a world without one (built-in defaults,
// the browser) keeps the change for as long as it runs.
class ControlSettings : public Service {
public:
    explicit ControlSettings(World& w);

    const Settings& settings() const { return settings_; }
    Settings& edit() {
        ++revision_;
        return settings_;
    }
    unsigned revision() const { return revision_; }

    // A whole-number setting in percent as a share (100 -> 1).
    float share(std::string_view key) const { return settings_.number(key) / 100.0f; }
    bool flag(std::string_view key) const { return settings_.flag(key); }

    // False, with one line on stderr saying why ("horde: the control layout is not saved: ..."),
    // when the file cannot be written; the change stays in force for this run either way.
    bool save();

private:
    Settings settings_;
    unsigned revision_ = 0;
};

}  // namespace horde
