// `horde script FILE`: scenario scripts that drive the game headless through its named controls.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace horde {
class Settings;
}

namespace horde::app {

// One command a line; '#' starts a comment; words are separated by spaces, and a word with
// spaces is written in double quotes ("\"" and "\\" inside quotes).
//
//   scene NAME                  load a scene (the first line usually; the game starts in none)
//   tap CONTROL                 press and release at the centre of a named control
//   hold CONTROL SECONDS        press it, keep it pressed for SECONDS of game time, release
//   drag CONTROL DX DY [SECONDS]  press it, move by DX, DY pixels over SECONDS (0.5), release
//   button NAME [SECONDS]       hold a named input button ("G", "Q") for SECONDS (one frame)
//   wait SECONDS                let SECONDS of game time pass
//   expect text OBJECT "TEXT"   the label on OBJECT shows exactly TEXT
//   expect shown OBJECT         OBJECT is active in the scene
//   expect hidden OBJECT        OBJECT exists and is not active in the scene
//   expect interactable OBJECT  / expect locked OBJECT   a button that can or cannot be pressed
//   expect key KEY VALUE        the saved key holds VALUE (an absent key reads as its default)
//   set key KEY VALUE           write a saved key, typed by the game's key table
//   screenshot FILE             only in a window; headless runs note it and go on
//   quit                        end the script here
//
// Every action is followed by two frames (1/60 s each), so that a tap's click and a scene load
// it asks for have both happened before the next line runs.
struct ScriptOptions {
    std::filesystem::path file;
    std::filesystem::path dataDir;              // the save folder the game uses
    std::shared_ptr<const Settings> settings;  // defaults when null
    unsigned long long seed = 1;
};

// Exit status: 0 every expectation held; 1 one or more failed (each printed on `err` with its
// line number); 2 the script cannot be read, has a line that is not a command, or names an
// object or key that does not exist (the run stops there).
int runScript(const ScriptOptions& options, std::ostream& out, std::ostream& err);

}  // namespace horde::app
