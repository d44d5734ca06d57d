// The replay recorder (a world watcher), the player that feeds a replay's frames back into a
// fresh world, and `horde replay`.
#include "app/Replay.h"

#include <cstdio>
#include <ostream>

#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "frontend/Play.h"
#include "levels/SceneController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"

namespace horde::app {

namespace {

bool isMapScene(const std::string& name) {
    for (const MapLevels& m : mapLevels())
        if (name == m.scene) return true;
    return false;
}

// A missing object counts as not shown, so a scene without a win or die panel ends as left instead
// of dereferencing null.
bool shown(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

// A dpi of 0 stands for a screen that reported none. apply() hands the same 0 back on playback, so
// the game meets the condition it met while recording.
ReplayScreen screenOf(World& w) {
    const Screen& s = w.service<Screen>();
    return {s.size(), s.dpiReported() ? s.dpi() : 0.0f, s.safeArea()};
}

// Hands the world one recorded frame's picture, time scale and input; the caller steps it.
void apply(World& w, const ReplayFrame& f) {
    Screen& s = w.service<Screen>();
    s.setSize(f.screen.size);
    s.setDpi(f.screen.dpi);
    s.setSafeArea(f.screen.safe);
    w.time().setTimeScale(f.timeScale);
    w.service<Input>().feed(f.input);
}

}  // namespace

// --- recording --------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(World& world, uint64_t seed, std::filesystem::path folder,
                               std::ostream& err)
    : world_(world), seed_(seed), folder_(std::move(folder)), err_(err) {
    // The world holds a plain pointer to this recorder from here on, which is why the class cannot
    // be copied and why the destructor takes the pointer back.
    world_.setWatcher(this);
}

ReplayRecorder::~ReplayRecorder() {
    finishUnfinished();
    // Another watcher may have been set since; it is left in place, and only this recorder's own
    // registration is removed.
    if (world_.watcher() == this) world_.setWatcher(nullptr);
}

void ReplayRecorder::finishUnfinished() {
    if (recording_) finish(ReplayOutcome::Unfinished);
}

void ReplayRecorder::frameStarting(World& w, double frameSeconds) {
    if (!recording_) return;
    // The limit is tested before a frame is added, so a recording never exceeds the count
    // decodeReplay accepts. Once finished here, the rest of the level goes unrecorded until the
    // next map scene is entered.
    if (current_.frames.size() >= ReplayLimits::kFrames) {
        // A level left running for over a day: the replay keeps its first day.
        finish(ReplayOutcome::Unfinished);
        return;
    }
    ReplayFrame f;
    f.seconds = frameSeconds;
    f.timeScale = w.time().timeScale();
    f.screen = screenOf(w);
    f.input = w.service<Input>().queued();
    // More events than a replay keeps in a frame: the frame keeps the first ones (the rest of a
    // flood of moves changes nothing a player sees).
    if (f.input.pointers.size() > ReplayLimits::kEventsAFrame)
        f.input.pointers.resize(ReplayLimits::kEventsAFrame);
    // Buttons are cut to the same bound as pointers, because decodeReplay refuses a frame whose
    // list is longer and the whole file would then be unplayable.
    if (f.input.buttons.size() > ReplayLimits::kEventsAFrame)
        f.input.buttons.resize(ReplayLimits::kEventsAFrame);
    current_.frames.push_back(std::move(f));
}

// The panels can only be looked at while the scene still exists, so the outcome is decided here.
// The win panel is tested first: with both panels showing, the level counts as won.
void ReplayRecorder::sceneLeaving(World& w) {
    if (!recording_) return;
    ReplayOutcome o = ReplayOutcome::Left;
    if (SceneController* sc = w.findObjectOfType<SceneController>()) {
        if (shown(sc->winPanel))
            o = ReplayOutcome::Won;
        else if (shown(sc->diePanel))
            o = ReplayOutcome::Died;
    }
    finish(o);
}

void ReplayRecorder::sceneEntering(World& w, const std::string& entering) {
    if (recording_) finish(ReplayOutcome::Left);  // not reached: leaving comes first
    if (!isMapScene(entering)) return;
    // Restoring must come before the snapshot below. The replayed level then records the restored
    // clock and generator as its own start, and its game seconds are counted from the same point
    // as in the recorded run.
    if (restore_) {
        Store& store = w.store();
        // Keys the menu or earlier play wrote but the recording lacks would otherwise survive and
        // could steer the level differently.
        store.clear();
        for (const ReplaySaved& s : restore_->saved) {
            if (s.isFloat)
                store.setFloat(s.key, static_cast<float>(s.value));
            else
                store.setInt(s.key, static_cast<int>(s.value));
        }
        if (!w.random().setState(restore_->chance))
            err_ << "horde replay: the replay's generator state cannot be used; the chance "
                    "differs from the recorded run\n";
        w.restoreClock(restore_->clock, restore_->frameCount);
        w.service<Physics>().setStepRemainder(restore_->physicsRemainder);
        // The restore happens once; a later level in the same world starts from the world's own
        // state. The pointer is not owned, so the replay has to stay alive until this point.
        restore_ = nullptr;
    }
    current_ = Replay{};
    current_.seed = seed_;
    current_.scene = entering;
    current_.level = DataHandler::levelNumber;
    current_.gun = DataHandler::selectedGun;
    current_.scope = DataHandler::scopeInt;
    current_.suppressor = DataHandler::supressorInt;
    for (const Store::Entry& e : w.store().entries())
        current_.saved.push_back({e.key, e.isFloat, e.value});
    current_.chance = w.random().state();
    current_.clock = w.time().time();
    current_.frameCount = w.time().frameCount();
    current_.physicsRemainder = w.service<Physics>().stepRemainder();
    recording_ = true;
}

// Reads the kills, the target and the state hash from the live world, so it has to run before the
// scene is torn down. It serves all the ways a level can end, and clearing the flag first stops
// further frames from being added.
void ReplayRecorder::finish(ReplayOutcome outcome) {
    recording_ = false;
    ReplayResult& r = current_.result;
    r.outcome = outcome;
    r.kills = static_cast<int>(SceneController::temporaryKills);
    SceneController* sc = world_.findObjectOfType<SceneController>();
    r.target = sc ? static_cast<int>(sc->killTarget()) : 0;
    // Game time since the level began, not the world's total: a clock of 12.5 at entry and 73.967
    // now gives 61.467.
    r.gameSeconds = world_.time().time() - current_.clock;
    r.frames = current_.frames.size();
    r.stateHash = world_.stateHash();
    // Cleared first, so that lastFile() never names an earlier level's file when this one is not
    // saved. ReplayWorld passes an empty folder, so playing a replay writes no new one.
    lastFile_.reset();
    if (!folder_.empty()) {
        std::string why;
        lastFile_ = saveReplay(current_, folder_, why);
        if (!lastFile_ && !saidUnwritable_) {
            err_ << "horde: the replay of level " << current_.level
                 << " could not be saved: " << why << "\n";
            saidUnwritable_ = true;
        }
    }
    last_ = std::move(current_);
    // A moved-from replay holds unspecified contents, so it is replaced by an empty one.
    current_ = Replay{};
}

// --- playing ----------------------------------------------------------------------------------

namespace {

// A fresh world on an in-memory store, at the level's map, about to play the first recorded
// frame; the recorder (restoring the recorded state) watches it.
struct ReplayWorld {
    // Members are initialised in the order they are declared, not the order written here. The
    // comma expressions use that: the statics are reset before the store and world exist, and the
    // scenes are registered before the world receives the registry.
    explicit ReplayWorld(const Replay& r, std::ostream& err)
        : fresh((scenes::resetGameStatics(), true)),
          store(Store::inMemory()),
          world((scenes::registerGameScenes(scenes), scenes), *store, options(r)),
          recorder(world, r.seed, {}, err) {
        // The saved keys go in now so that the menu already sees them. The recorder clears the
        // store and writes them again when the level begins, which undoes changes the menu made.
        for (const ReplaySaved& s : r.saved) {
            if (s.isFloat)
                store->setFloat(s.key, static_cast<float>(s.value));
            else
                store->setInt(s.key, static_cast<int>(s.value));
        }
        if (!r.frames.empty()) world.service<Screen>().setSize(r.frames.front().screen.size);
        recorder.restoreAtNextLevel(&r);
    }
    static WorldOptions options(const Replay& r) {
        WorldOptions wo;
        wo.seed = r.seed;
        wo.fixedFrameTime = 1.0 / 60;
        return wo;
    }
    // The main menu, then the level's map asked for as the level button asks for it. False
    // when the map does not load.
    bool enterLevel(const Replay& r) {
        if (!world.openScene("MainMenu")) return false;
        world.run(2);
        // Set after the menu has run, so values it left in these statics are overwritten before
        // the map loads and the recorder reads them.
        DataHandler::levelNumber = r.level;
        DataHandler::selectedGun = r.gun;
        DataHandler::scopeInt = r.scope;
        DataHandler::supressorInt = r.suppressor;
        world.loadScene(r.scene);
        world.step();
        // Both tests are needed: the scene must be the one asked for, and the recorder must have
        // recognised it as a map and begun.
        return world.sceneName() == r.scene && recorder.recording();
    }
    // A replay whose frames run out inside the level is closed as unfinished, just as the recorder
    // closes a run that stops there. If the level was already left, its result stands.
    ReplayResult result() {
        recorder.finishUnfinished();
        return recorder.lastLevel() ? recorder.lastLevel()->result : ReplayResult{};
    }

    bool fresh;  // the game's statics back to their process-start values, before anything else
    std::unique_ptr<Store> store;
    SceneRegistry scenes;
    World world;
    // Declared last and so destroyed first: its destructor still calls into the world.
    ReplayRecorder recorder;
};

}  // namespace

ReplayOutcomeCheck playReplay(const Replay& replay, std::ostream& err) {
    ReplayWorld rw(replay, err);
    ReplayOutcomeCheck c;
    c.recorded = replay.result;
    if (!rw.enterLevel(replay)) {
        err << "horde replay: the map " << replay.scene << " did not load\n";
        return c;
    }
    for (const ReplayFrame& f : replay.frames) {
        // Stopping early shows up in the result: if 300 frames were recorded and the level is left
        // after 250, the replayed frame count is 250 and the comparison fails.
        if (!rw.recorder.recording()) break;  // the level was left before the recording ended
        apply(rw.world, f);
        rw.world.step(f.seconds);
    }
    c.replayed = rw.result();
    return c;
}

std::string describe(const ReplayResult& r) {
    char line[160];
    // The hash is padded to 16 digits, so 0xabc prints as 0000000000000abc. The casts make the
    // arguments match %llu and %llx whatever integer types the fields have.
    std::snprintf(line, sizeof line, "%s %d/%d kills, %.3f game seconds, %llu frames, hash %016llx",
                  outcomeName(r.outcome), r.kills, r.target, r.gameSeconds,
                  static_cast<unsigned long long>(r.frames),
                  static_cast<unsigned long long>(r.stateHash));
    return line;
}

namespace {

// The replay in a window: the same frames, each drawn as it is stepped. The window's own input
// is dropped before each frame, so only the recorded input plays.
int playInWindow(const Replay& replay, ReplayOutcomeCheck& c, std::ostream& err) {
    if (!frontend::displayAvailable()) {
        err << "horde: cannot open the replay window: " << frontend::kNoDisplayReason << ".\n"
            << "Play it headless: horde replay FILE\n";
        return frontend::kExitNoDisplay;
    }
    ReplayWorld rw(replay, err);
    c.recorded = replay.result;
    frontend::PlayOptions po;
    if (!replay.frames.empty()) {
        po.window.width = int(replay.frames.front().screen.size.x);
        po.window.height = int(replay.frames.front().screen.size.y);
    }
    po.window.title = "Horde replay";
    po.window.resizable = false;
    std::unique_ptr<frontend::GameWindow> gw;
    try {
        gw = std::make_unique<frontend::GameWindow>(rw.world, po);
    } catch (const std::exception& e) {
        err << "horde: cannot open the replay window: " << e.what() << ".\n";
        return frontend::kExitNoDisplay;
    }
    if (!rw.enterLevel(replay)) {
        err << "horde replay: the map " << replay.scene << " did not load\n";
        return 1;
    }
    const ReplayFrame* next = nullptr;
    // The hook reads `next` by reference, so the loop below chooses the frame by moving that
    // pointer before each call to frame(). While it is null, only the window's input is dropped.
    gw->setBeforeStep([&rw, &next] {
        rw.world.service<Input>().clearQueued();
        if (next) apply(rw.world, *next);
    });
    for (const ReplayFrame& f : replay.frames) {
        if (!rw.recorder.recording()) break;
        next = &f;
        if (!gw->frame(f.seconds > 0 ? f.seconds : 1e-9)) {
            err << "horde replay: the window was closed before the replay ended\n";
            gw.reset();
            return 1;
        }
    }
    // The hook refers to locals of this function, so it is taken off before they go.
    gw->setBeforeStep(nullptr);
    c.replayed = rw.result();
    gw.reset();
    return -1;
}

}  // namespace

int runReplay(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    std::optional<Replay> replay = readReplay(o.file, why);
    if (!replay) {
        err << "horde replay: cannot play " << o.file.string() << ": " << why << "\n";
        return 2;
    }
    ReplayOutcomeCheck c;
    if (o.window) {
        // Only -1 falls through to the comparison; other values have already been explained on
        // `err`.
        if (int rc = playInWindow(*replay, c, err); rc >= 0) return rc;
    } else {
        c = playReplay(*replay, err);
    }
    out << "level " << replay->level << " (" << replay->scene << "), gun " << replay->gun
        << ", seed " << replay->seed << ", " << replay->frames.size() << " frames\n"
        << "recorded: " << describe(c.recorded) << "\n"
        << "replayed: " << describe(c.replayed) << "\n"
        << (c.same() ? "the replay came to the recorded result\n"
                     : "the replay did not come to the recorded result\n");
    return c.same() ? 0 : 1;
}

}  // namespace horde::app
