// `horde sim`: the headless autopilot. It enters each level from the main menu, plays it through
// the rig's on-screen controls with pointer events, and leaves through the win display. The
// menu path is MenuWalk, the play of a level the Autopilot, the printed results the SimReport.
#include "app/Sim.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <ostream>

#include "app/Autopilot.h"
#include "app/CliOptions.h"
#include "app/MenuWalk.h"
#include "app/Paths.h"
#include "app/Replay.h"
#include "app/SimReport.h"
#include "base/LevelTable.h"
#include "base/PlayerManager.h"
#include "base/SavedKeys.h"
#include "levels/SceneController.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/text/FloatChars.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::app {

namespace {

// The screen the autopilot plays on: the HUD's reference resolution.
constexpr Vec2 kScreen{1920, 1080};
// Length of the world's fixed step in seconds. Three frames, for instance, are 0.05 s of game
// time, however long the machine takes over them.
constexpr double kFrame = 1.0 / 60.0;

constexpr const char* kAbout =
    "play levels headless through the on-screen controls, one result a level";
// Shown as the help's footer. A new return code in playLevels or runSim has to be described here
// too.
constexpr const char* kStatuses =
    R"(Exit status: 0 every level won; 1 a level lost or given up, or a saved value that
could still not be written to the save file when the run ended; 2 wrong options, a gun that is
not owned and cannot be paid for, a level still locked in the save ('horde prefs' can open
it), or a level the main menu does not lead to.)";

// The levels of the run in one world on `store`; runSim's exit status, before the last save.
int playLevels(const SimOptions& o, Store& store, const std::filesystem::path& dir,
               std::ostream& out, std::ostream& err) {
    // The lookup is dereferenced unchecked, so o.gun must already be a gun that has tuning. The 1
    // to 12 range of --gun sees to that on the command line; other callers must keep to it
    // themselves.
    const tuning::GunTuning& gun = *tuning::gunTuning(o.gun);
    SceneRegistry registry;
    scenes::registerGameScenes(registry);
    WorldOptions wo;
    wo.seed = o.seed;
    wo.fixedFrameTime = kFrame;
    wo.settings = o.settings;
    World world(registry, store, wo);
    world.service<Screen>().setSize(kScreen);
    // Declared after the world it records, so it is destroyed first. It gets the same seed as the
    // world.
    ReplayRecorder recorder(world, o.seed, replayFolder(dir), err);
    if (!world.openScene("MainMenu")) {
        err << "horde sim: the main menu scene is missing\n";
        return 2;
    }
    world.run(2);

    if (!o.json) printTableHead(out);
    // One world and one store serve the whole range, so coins and progress carry from level to
    // level. With --level 3 --to 5 and level 4 lost, the rows of 3 and 4 are printed, 5 is never
    // entered and the status is 1.
    for (int level = o.level; level <= o.to; ++level) {
        // Asked anew for each level rather than once ahead of the loop, because winning a level
        // can raise the progress that opens the next one.
        if (auto why = lockReason(store, level)) {
            err << "horde sim: " << *why << "; 'horde prefs set "
                << progressKey(mapLevelsOf(level)->map).name
                << "' or 'horde prefs set unlockleveltenindust 1' can open it\n";
            return 2;
        }
        // The wall clock starts before the walk through the menu, while game seconds start only
        // once the level's scene is loaded.
        auto wallStart = std::chrono::steady_clock::now();
        if (int rc = MenuWalk(world, err).toLevel(o, level)) return rc;
        // The level button's load happened at the end of the frame of its tap.
        int coinsBefore = keys::read(store, keys::MoneySave);  // after a purchase
        if (world.sceneName() != mapSceneOf(level)) {
            err << "horde sim: the level button of level " << level << " did not load "
                << mapSceneOf(level) << "\n";
            return 2;
        }
        LevelResult r;
        r.level = level;
        r.map = world.sceneName();
        double started = world.time().time();
        Ref<SceneController> sc = world.findObjectOfType<SceneController>();
        if (!sc) {
            err << "horde sim: the level scene has no level controller\n";
            return 1;
        }
        // Read while the level is still loaded; the steps after the play go back to the main menu.
        r.target = static_cast<int>(sc->killTarget());
        const LevelPlay played = playLevel(world, sc, gun, o.maxSeconds);
        // Where the player stands as the level ends (where the autopilot died, when it did).
        if (PlayerManager* pm = PlayerManager::instance.get())
            if (GameObject* body = pm->player.get()) {
                // Has to be read before the world steps again, since that frame ends with the main
                // menu replacing the level. Without a player the result keeps its default
                // position.
                r.endX = body->position().x;
                r.endZ = body->position().z;
            }
        r.won = played.won;
        r.died = played.died;
        r.rewardShown = played.rewardShown;
        // Taken before the three frames that lead back to the menu, so they don't count as play.
        r.gameSeconds = world.time().time() - started;
        world.step();  // the taps land; the main menu loads at the end of the frame
        world.run(2);  // the main menu's set-up raises the map progress
        // These totals are static members, so they can still be read after the level's scene has
        // been left.
        r.kills = static_cast<int>(SceneController::temporaryKills);
        r.damage = SceneController::totalDamage;
        r.score = SceneController::score;
        r.reward = SceneController::reward;
        // Net change since the level began: 500 coins before and 620 now gives 120. A gun bought
        // on the way in is already out of the first figure.
        r.coins = keys::read(store, keys::MoneySave) - coinsBefore;
        if (const auto& played = recorder.lastLevel()) r.stateHash = played->result.stateHash;
        if (const auto& file = recorder.lastFile()) r.replay = file->string();
        r.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count();
        if (o.json)
            printJson(out, r);
        else
            printTableRow(out, r);
        // Flushed for each level, so a reader of a pipe gets the result without waiting for the
        // whole run.
        out.flush();
        // Comes after the printing, so a level that was not won still has its row.
        if (!r.won) return 1;
    }
    return 0;
}

}  // namespace

void addSimOptions(CLI::App& sim, SimOptions& o) {
    sim.description(kAbout);
    sim.footer(kStatuses);
    // The returned setter holds a reference to the field, so the SimOptions must outlive the
    // parse. The narrowing loses nothing, as the ranges given below end at 70 or less.
    auto setInt = [](int& field) { return [&field](long long v) { field = static_cast<int>(v); }; };
    cli::addWholeNumber(sim, "--level", "N", "first level, 1 to 70 (default 1)", 1, 70,
                        "the first level", setInt(o.level));
    CLI::Option* to = cli::addWholeNumber(sim, "--to", "M", "last level, N to 70 (default N)", 1,
                                          70, "the last level", setInt(o.to));
    cli::addWholeNumber(
        sim, "--gun", "G",
        "gun 1 to 12 (default 1); bought first when not owned and the coins suffice", 1, 12,
        "the gun number", setInt(o.gun));
    CLI::Option* scope =
        cli::addWholeNumber(sim, "--scope", "S",
                            "sight of a rifle: 1 iron sight, 2 red dot, 3 3x scope (default 1);\n"
                            "refused for a gun that takes none (1, 2, 8, 12)",
                            1, 3, "1 iron sight, 2 red dot, 3 3x scope", setInt(o.scope));
    sim.add_flag("--suppressor", o.suppressor,
                 "fit the suppressor to a rifle; refused for a gun that takes none");
    cli::addSeed(sim, "K", "seed of the world's random generator (default 1)", o.seed);
    cli::addPath(sim, "--data-dir", "DIR", "the save folder", "a folder", o.dataDir);
    cli::addValue(
        sim, "--max-seconds", "T", "give a level up after T game seconds (default 600)",
        [&o](const std::string& s) {
            double t = 0;
            auto [p, ec] = fromChars(s.data(), s.data() + s.size(), t);
            // The whole word must be a number: "600s" leaves p short of the end and is refused.
            // Writing !(t > 0) instead of t <= 0 also refuses NaN, which fails every comparison;
            // infinity falls to the upper bound.
            if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !(t > 0) || t > 86400)
                cli::refuse(
                    "--max-seconds needs a number of game seconds above 0 and at most "
                    "86400");
            o.maxSeconds = t;
        });
    sim.add_flag("--json", o.json, "one JSON object per level and line");
    // The rules between options, once every one is read.
    sim.callback([&o, to, scope] {
        // Without --to the run is a single level: --level 5 alone plays 5 to 5.
        if (to->count() == 0) o.to = o.level;
        if (o.to < o.level) cli::refuse("--to must not be below --level");
        const tuning::GunTuning& g = *tuning::gunTuning(o.gun);
        // Counts whether the option was given instead of looking at its value, so an explicit
        // --scope 1 is refused for a pistol although 1 is also the default.
        const bool scopeGiven = scope->count() > 0;
        if (g.kind != tuning::GunKind::Rifle && (scopeGiven || o.suppressor)) {
            cli::refuse(std::string(scopeGiven ? "--scope" : "--suppressor") + ": gun " +
                        std::to_string(o.gun) + " (" + g.name +
                        ") takes no sight or suppressor; only the rifle-class guns 3 to 7 and 9 "
                        "to 11 do");
        }
    });
}

int runSim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    std::filesystem::path dir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (dir.empty()) {
        err << "horde sim: no HOME or XDG_DATA_HOME: give the save folder with --data-dir\n";
        return 1;
    }
    Store store(dir);
    // Checked before any level is played, so a run whose progress could not be kept never starts.
    if (!store.persistent()) {
        err << "horde sim: the save folder " << dir.string() << " cannot be written\n";
        return 1;
    }
    // The world and recorder live inside this call and are gone when it returns, so the flush
    // below also covers anything stored while they were torn down.
    const int status = playLevels(o, store, dir, out, err);
    // A write that met a locked or full file waits in memory: the run's last chance to save it.
    if (!store.flush()) {
        err << "horde sim: " << store.unsaved() << " saved value"
            << (store.unsaved() == 1 ? "" : "s") << " could not be written to "
            << store.path().string() << " by the end of the run; the save holds older values\n";
        // Only a success turns into 1; an earlier failure keeps its own status, so a locked level
        // still exits with 2.
        return status == 0 ? 1 : status;
    }
    return status;
}

int simMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            std::shared_ptr<const Settings> settings) {
    // Declared before the app, whose callbacks hold references into it.
    SimOptions o;
    CLI::App app{"", "horde sim"};
    cli::setUp(app);
    addSimOptions(app, o);
    if (auto status = cli::parse(
            app, args, [] { return std::string("horde sim"); }, out, err))
        return *status;
    o.settings = std::move(settings);
    return runSim(o, out, err);
}

}  // namespace horde::app
