// `horde script FILE`: scenario scripts that drive the game through its named controls, headless
// or in a window.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace horde {
class SceneRegistry;
class Settings;
}  // namespace horde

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
//   screenshot NAME             in a window: the frame shown, as SHOTS/NAME.png; headless runs
//                               note it and go on. NAME is letters, digits, '_' and '-' only.
//   quit                        end the script here
//
// Every action is followed by two frames (1/60 s each), so that a tap's click and a scene load
// it asks for have both happened before the next line runs.
//
// In a window the world steps by the same fixed 1/60 s frames and the script's presses go in
// the same way, so a run gives the results of the headless run; each frame is drawn and shown
// as it is stepped (paced by vsync when the display has it). The window's own input still
// reaches the game, but its pause (Esc, focus loss) is undone at once, releasing what was held:
// the script's waits count game time, which a pause would stop.
struct ScriptOptions {
    std::filesystem::path file;
    std::filesystem::path dataDir;             // the save folder the game uses
    std::shared_ptr<const Settings> settings;  // defaults when null
    unsigned long long seed = 1;
    bool window = false;                    // run in a window of the settings' display size
    std::filesystem::path shotsDir;         // where screenshots go (made when missing); empty: "."
    const SceneRegistry* scenes = nullptr;  // the scenes to run in; the game's when null (tests)
};

// The world is strict: every distinct missing reference the game meets is printed on `err` with
// the line that was running, and fails the run.
//
// Exit status: 0 every expectation held and no reference was missing; 1 one or more failed or
// were missing (each printed on `err` with its line number), or the window was closed before
// the end; 2 the script cannot be read, has a
// line that is not a command, names an object or key that does not exist, or a screenshot
// cannot be written (the run stops there); 3 a window was asked for and none can be opened
// (no display, or no OpenGL 3.3).
int runScript(const ScriptOptions& options, std::ostream& out, std::ostream& err);

}  // namespace horde::app
