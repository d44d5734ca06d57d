// `horde script FILE`: runs a scenario script against the game's scenes, headless or in a window.
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/Prefs.h"
#include "app/Replay.h"
#include "frontend/Play.h"
#include "platform/core/TextFile.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/picture/PngWriter.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/text/FloatChars.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"

namespace horde::app {

namespace {

constexpr Vec2 kScreen{1920, 1080};  // the autopilot's screen too, so names lay out alike
constexpr int kScriptFinger = 7;
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr double kMaxWaitSeconds = 3600;
constexpr double kFrameSeconds = 1.0 / 60;  // the world's fixed frame, headless and in a window
constexpr double kWaitSlack = 1e-7;         // as World::runFor ends a wait
constexpr size_t kMaxShotName = 100;

// Screenshot names become file names: letters, digits, '_' and '-', nothing that could climb
// out of the folder or mean something to a shell.
bool goodShotName(const std::string& s) {
    if (s.empty() || s.size() > kMaxShotName) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// Thrown out of a frame whose window was asked to close; the run ends at the current line.
struct WindowClosed {};

// Splits a line into words; double quotes group, backslash escapes inside quotes. Returns
// nothing for an unclosed quote.
std::optional<std::vector<std::string>> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [p, ec] = fromChars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

class Runner {
public:
    Runner(const ScriptOptions& o, std::ostream& out, std::ostream& err)
        : opts_(o),
          out_(out),
          err_(err),
          scenes_(o.scenes ? *o.scenes : gameScenes_),
          store_(o.dataDir) {
        if (!o.scenes) registerGameScenes(gameScenes_);
        WorldOptions wo;
        wo.seed = o.seed;
        wo.settings = o.settings;
        // A scenario is a test of the game: a missing reference is a fault in a scene, and fails
        // the run, named with the line that was running.
        wo.strictReferences = true;
        wo.onReferenceMiss = [this](const ReferenceMiss& m) {
            ++missed_;
            err_ << opts_.file.string() << ":" << line_ << ": missing reference: " << m.text()
                 << "\n";
        };
        world_ = std::make_unique<World>(scenes_, store_, wo);
        world_->service<Screen>().setSize(kScreen);
        // Only the game's own scenes are levels a replay can play again.
        if (!o.scenes)
            recorder_ =
                std::make_unique<ReplayRecorder>(*world_, o.seed, replayFolder(o.dataDir), err_);
    }

    // The window for a windowed run; 0, or 3 (said on `err`) when none can be opened.
    int openWindow() {
        std::string why;
        if (!frontend::displayAvailable()) {
            why = frontend::kNoDisplayReason;
        } else {
            frontend::PlayOptions po;
            if (opts_.settings) po = frontend::playOptionsFrom(*opts_.settings);
            po.audio = false;  // a script run is silent
            try {
                gw_ = std::make_unique<frontend::GameWindow>(*world_, po);
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        if (!gw_) {
            err_ << "horde: cannot open the script window: " << why << ".\n"
                 << "Run the script headless (without --window), or on a virtual display: "
                    "xvfb-run -a horde script FILE --window\n";
            return frontend::kExitNoDisplay;
        }
        frontend::PictureArea a = gw_->window().pictureArea();
        world_->service<Screen>().setSize({float(a.width), float(a.height)});
        return 0;
    }

    int run(std::istream& in) {
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            line_ = ++n;
            auto w = words(line);
            if (!w) return stop(n, "a quote is not closed");
            if (w->empty()) continue;
            int rc = 0;
            try {
                rc = command(n, *w);
            } catch (const WindowClosed&) {
                err_ << opts_.file.string() << ":" << n
                     << ": the window was closed before the script ended\n";
                return 1;
            }
            if (rc == kQuit) break;
            if (rc != 0) return rc;
        }
        out_ << (failed_ ? "script: " + std::to_string(failed_) + " of " +
                               std::to_string(checked_) + " expectations failed\n"
                         : "script: all " + std::to_string(checked_) + " expectations held\n");
        if (missed_)
            out_ << "script: " << missed_ << " missing reference" << (missed_ == 1 ? "" : "s")
                 << " met\n";
        return failed_ || missed_ ? 1 : 0;
    }

private:
    static constexpr int kQuit = -1;

    int stop(int line, const std::string& why) {
        err_ << opts_.file.string() << ":" << line << ": " << why << "\n";
        return 2;
    }
    void fail(int line, const std::string& why) {
        ++failed_;
        err_ << opts_.file.string() << ":" << line << ": expectation failed: " << why << "\n";
    }
    // One fixed frame. In a window it is drawn and shown; `keep` reads its picture as well, for
    // a screenshot that the next line may ask for (the last frame of every action is kept, so
    // that a screenshot never steps the world and the run stays the headless one).
    void frame(bool keep = false) {
        if (!gw_) {
            world_->step();
            return;
        }
        if (keep) gw_->captureNextFrame();
        bool open = gw_->frame(kFrameSeconds);
        if (keep) keptFrame_ = world_->time().frameCount();
        if (gw_->paused()) gw_->setPaused(false);
        if (!open) throw WindowClosed{};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(i == n - 1);
    }
    void waitSeconds(double s) {
        if (!gw_) {
            world_->runFor(s);
            return;
        }
        // World::runFor's frames, one by one; the last one is known before it is stepped.
        // While game time stands (the game's pause panel), the frames `s` takes at full speed.
        const Time& t = world_->time();
        const double target = t.time() + s;
        const long frames = long(std::ceil(s / kFrameSeconds));
        for (long n = 0; t.time() + kWaitSlack < target; ++n) {
            const bool standing = t.timeScale() <= 0;
            if (standing && n >= frames) break;
            frame(standing
                      ? n + 1 >= frames
                      : t.time() + kFrameSeconds * double(t.timeScale()) + kWaitSlack >= target);
        }
    }
    // Writes the frame shown as SHOTS/NAME.png; a message when it cannot.
    std::string screenshot(int n, const std::string& name) {
        if (keptFrame_ != world_->time().frameCount() || keptFrame_ == 0) frame(true);
        std::filesystem::path dir = opts_.shotsDir.empty() ? "." : opts_.shotsDir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::path file = dir / (name + ".png");
        std::string error;
        if (!writePngFile(file.string(), gw_->capturedRgba(), gw_->capturedWidth(),
                          gw_->capturedHeight(), &error))
            return "screenshot: " + error;
        out_ << opts_.file.string() << ":" << n << ": screenshot " << file.string() << " ("
             << gw_->capturedWidth() << "x" << gw_->capturedHeight() << ")\n";
        return {};
    }
    // Any object by name, active or not: an expectation about a hidden panel must find it.
    GameObject* anyObject(const std::string& name) const {
        for (GameObject* o : world_->objects())
            if (o->name == name) return o;
        return nullptr;
    }
    Input& input() { return world_->service<Input>(); }

    int command(int n, const std::vector<std::string>& w) {
        const std::string& c = w[0];
        auto argc = w.size() - 1;
        if (c == "quit" && argc == 0) return kQuit;
        if (c == "scene" && argc == 1) {
            if (!scenes_.find(w[1])) return stop(n, "there is no scene named \"" + w[1] + "\"");
            if (world_->sceneIndex() < 0)
                world_->openScene(w[1]);
            else
                world_->loadScene(w[1]);
            frames(2);
            return 0;
        }
        if (c == "wait" && argc == 1) {
            auto s = number(w[1]);
            if (!s || *s < 0 || *s > kMaxWaitSeconds)
                return stop(n, "wait needs seconds from 0 to 3600");
            waitSeconds(*s);
            return 0;
        }
        if ((c == "tap" && argc == 1) || (c == "hold" && argc == 2) ||
            (c == "drag" && (argc == 3 || argc == 4))) {
            GameObject* o = world_->find(w[1]);
            if (!o) {
                if (anyObject(w[1])) {
                    fail(n, "'" + w[1] + "' is hidden and cannot be pressed");
                    ++checked_;
                    return 0;
                }
                return stop(n, "there is no object named \"" + w[1] + "\"");
            }
            Vec2 at = RectTransform::screenRectOf(*o).center();
            double seconds = 0;
            Vec2 by{};
            if (c == "hold") {
                auto s = number(w[2]);
                if (!s || *s < 0 || *s > kMaxWaitSeconds)
                    return stop(n, "hold needs seconds from 0 to 3600");
                seconds = *s;
            } else if (c == "drag") {
                auto dx = number(w[2]), dy = number(w[3]);
                auto s = argc == 4 ? number(w[4]) : std::optional<double>(0.5);
                if (!dx || !dy || !s || *s < 0 || *s > kMaxWaitSeconds)
                    return stop(n, "drag needs DX DY [SECONDS]");
                by = {static_cast<float>(*dx), static_cast<float>(*dy)};
                seconds = *s;
            }
            input().pushPointerDown(kScriptFinger, at);
            if (c == "tap") {
                input().pushPointerUp(kScriptFinger, at);
            } else {
                const double start = world_->time().time();
                frame();
                while (world_->time().time() - start < seconds) {
                    double t = seconds > 0 ? (world_->time().time() - start) / seconds : 1.0;
                    input().pushPointerMove(kScriptFinger,
                                            at + by * static_cast<float>(std::min(1.0, t)));
                    frame();
                }
                input().pushPointerUp(kScriptFinger, at + by);
            }
            frames(2);
            return 0;
        }
        if (c == "button" && (argc == 1 || argc == 2)) {
            auto s = argc == 2 ? number(w[2]) : std::optional<double>(0);
            if (!s || *s < 0 || *s > kMaxWaitSeconds) return stop(n, "button needs NAME [SECONDS]");
            input().pushButton(w[1], true);
            frame();
            if (*s > 0) waitSeconds(*s);
            input().pushButton(w[1], false);
            frames(2);
            return 0;
        }
        if (c == "expect" && argc >= 2) return expect(n, w);
        if (c == "set" && argc == 3 && w[1] == "key") {
            TypedValue v;
            if (std::string msg = parseSavedValue(w[2], w[3], v); !msg.empty()) return stop(n, msg);
            if (v.isFloat)
                store_.setFloat(v.key, v.floatValue);
            else
                store_.setInt(v.key, v.intValue);
            return 0;
        }
        if (c == "screenshot" && argc == 1) {
            if (!goodShotName(w[1]))
                return stop(
                    n, "a screenshot NAME is letters, digits, '_' and '-' (at most 100): '" + w[1] +
                           "'");
            if (!gw_) {
                out_ << opts_.file.string() << ":" << n << ": screenshot " << w[1]
                     << " skipped: headless run\n";
                return 0;
            }
            if (std::string msg = screenshot(n, w[1]); !msg.empty()) return stop(n, msg);
            return 0;
        }
        return stop(n,
                    "not a command: '" + c + "' with " + std::to_string(argc) + " words after it");
    }

    int expect(int n, const std::vector<std::string>& w) {
        const std::string& what = w[1];
        ++checked_;
        if (what == "key" && w.size() == 4) {
            TypedValue want;
            if (std::string msg = parseSavedValue(w[2], w[3], want); !msg.empty())
                return stop(n, msg);
            TypedValue got = readSavedValue(store_, w[2]);
            bool same = want.isFloat ? std::fabs(got.floatValue - want.floatValue) <=
                                           1e-6f * std::max(1.0f, std::fabs(want.floatValue))
                                     : got.intValue == want.intValue;
            if (!same) {
                std::ostringstream s;
                s << w[2] << " is ";
                if (got.isFloat)
                    s << got.floatValue;
                else
                    s << got.intValue;
                s << ", expected " << w[3];
                fail(n, s.str());
            }
            return 0;
        }
        if (w.size() < 3) return stop(n, "expect needs an object");
        GameObject* o = anyObject(w[2]);
        if (!o) return stop(n, "there is no object named \"" + w[2] + "\"");
        if (what == "text" && w.size() == 4) {
            Text* t = o->getComponent<Text>();
            if (!t) return stop(n, "\"" + w[2] + "\" has no text label");
            if (t->text != w[3])
                fail(n, w[2] + " shows \"" + t->text + "\", expected \"" + w[3] + "\"");
            return 0;
        }
        if ((what == "shown" || what == "hidden") && w.size() == 3) {
            bool shown = o->activeInHierarchy();
            if (shown != (what == "shown"))
                fail(n, w[2] + " is " + (shown ? "shown" : "hidden") + ", expected " + what);
            return 0;
        }
        if ((what == "interactable" || what == "locked") && w.size() == 3) {
            Button* b = o->getComponent<Button>();
            if (!b) return stop(n, "\"" + w[2] + "\" is not a button");
            if (b->interactable != (what == "interactable"))
                fail(n, w[2] + " is " + (b->interactable ? "interactable" : "locked") +
                            ", expected " + what);
            return 0;
        }
        return stop(n, "not an expectation: 'expect " + what + "'");
    }

    const ScriptOptions& opts_;
    std::ostream& out_;
    std::ostream& err_;
    SceneRegistry gameScenes_;
    const SceneRegistry& scenes_;  // the game's, or the ones the options give
    Store store_;
    std::unique_ptr<World> world_;
    std::unique_ptr<ReplayRecorder> recorder_;  // the game's scenes only; goes before the world
    std::unique_ptr<frontend::GameWindow> gw_;  // windowed runs only; goes before the world
    uint64_t keptFrame_ = 0;                    // the world frame whose picture gw_ holds
    int failed_ = 0, checked_ = 0;
    int missed_ = 0;  // distinct missing references met (each said on `err`)
    int line_ = 0;    // the script line running
};

}  // namespace

int runScript(const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    TextFile file = readTextFile(options.file, kMaxScriptBytes);
    switch (file.status) {
        case TextFile::Status::Read:
            break;
        case TextFile::Status::TooLarge:
            err << "horde: the script " << options.file.string() << " is over 1 MiB\n";
            return 2;
        case TextFile::Status::Folder:
            err << "horde: cannot read the script " << options.file.string()
                << ": it is a folder, not a file\n";
            return 2;
        case TextFile::Status::Missing:
        case TextFile::Status::Unreadable:
            err << "horde: cannot read the script " << options.file.string() << ": " << file.why
                << "\n";
            return 2;
    }
    // Editors that save UTF-8 with a byte-order mark put it before the first command.
    if (file.text.starts_with("\xEF\xBB\xBF")) file.text.erase(0, 3);
    std::istringstream lines(std::move(file.text));
    Runner r(options, out, err);
    if (options.window)
        if (int rc = r.openWindow(); rc != 0) return rc;
    return r.run(lines);
}

}  // namespace horde::app
