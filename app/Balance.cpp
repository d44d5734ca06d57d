// `horde balance`: the grid of autopilot runs, each a `horde sim` child process on a save of its
// own, a few at a time, with a progress bar; then the CSV and the report.
#include "app/Balance.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/CliOptions.h"
#include "base/LevelTable.h"
#include "base/SavedKeys.h"
#include "platform/store/Store.h"
#include "platform/text/FloatChars.h"
#include "scenes/weapons/GunTuning.h"

// POSIX leaves this declaration to the program. The list is handed to posix_spawn so that the
// child runs inherit this process's environment.
extern char** environ;

namespace horde::app {

namespace {

constexpr const char* kAbout =
    "the autopilot over levels, guns and seeds in parallel: a CSV and an HTML report";
// The statuses here have to match what runBalance returns, which is 0 or 1. Status 2 does not come
// from it.
constexpr const char* kStatuses =
    R"(Each run is 'horde sim --json' on a save of its own (the level open, the gun owned and
nothing else), in a scratch folder removed at the end. Writes DIR/balance.csv, DIR/report.html
and the plots as DIR/*.svg. Exit status: 0 written; 1 a run could not be started or read, or
the report could not be written; 2 wrong options.)";

// "A-B" or "A": a range of whole numbers within lo..hi.
bool parseRange(const std::string& s, int lo, int hi, int& a, int& b) {
    // A number counts only when from_chars consumes the whole text, so "7x", " 7" and an empty
    // part are all refused.
    auto num = [](std::string_view t, int& v) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && ec == std::errc() && p == t.data() + t.size();
    };
    // The split is at the first dash. "5-7" gives 5 and 7, while "-5" has nothing before its dash
    // and is refused as an empty number.
    const size_t dash = s.find('-');
    if (dash == std::string::npos) {
        if (!num(s, a)) return false;
        b = a;
    } else if (!num(std::string_view(s).substr(0, dash), a) ||
               !num(std::string_view(s).substr(dash + 1), b)) {
        return false;
    }
    // With a <= b, checking the low end against lo and the high end against hi bounds both. a and
    // b may already be overwritten when this returns false.
    return a >= lo && b <= hi && a <= b;
}

// Picks one value out of a flat, single-line JSON object without a full parser. The value must
// follow the colon directly. In {"won":true} the key is found at index 1, and adding its 3 letters
// plus two quotes and a colon lands on index 7, the t. A missing key gives an empty string, which
// the number readers below refuse.
std::string field(const std::string& line, const std::string& key) {
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return {};
    at += key.size() + 3;
    if (at < line.size() && line[at] == '"') {
        auto end = line.find('"', at + 1);
        return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
    }
    // A bare value must be ended by a comma or a brace. A line cut off in the middle of a number
    // therefore yields nothing instead of a shorter, wrong number.
    auto end = line.find_first_of(",}", at);
    return end == std::string::npos ? std::string() : line.substr(at, end - at);
}

// Accepts the text only if all of it is one finite number. Infinity and NaN are refused here, so
// callers need only check their own ranges.
bool toDouble(const std::string& s, double& v) {
    auto [p, ec] = fromChars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}
bool toInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Prints v with a set number of decimals, so fixed(600, 3) gives "600.000". Used for the CSV
// cells, the time limit passed to the runs and the load average.
std::string fixed(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

}  // namespace

// Builds the save that a child run will open from disk. That is why a store that cannot persist is
// refused and the result of flush is returned: values held only in this process would never reach
// the child. The three level counts, 30, 20 and 20, add up to the 70 levels that --levels accepts.
bool prepareBalanceSave(const std::filesystem::path& dir, int gun) {
    Store s(dir);
    if (!s.persistent()) return false;
    keys::write(s, keys::levelReachedDust, 30);
    keys::write(s, keys::levelReachedJungle, 20);
    keys::write(s, keys::levelReachedCity, 20);
    keys::write(s, keys::unlockleveltenindust, 1);
    keys::write(s, keys::welcome, 1);
    // The value stored under an ownership key is the gun's own number, not 1. A gun for which no
    // key is returned gets nothing written.
    if (const keys::IntKey* owned = keys::ownershipKey(gun)) keys::write(s, *owned, gun);
    return s.flush();
}

namespace {

// Makes a new folder with a unique name for this batch. On failure it returns an empty path and
// puts the reason in why.
std::filesystem::path scratchFolder(std::string& why) {
    std::error_code ec;
    // A memory-backed folder where there is one: each run opens and closes its save file.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path(ec);
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and t holds
    // the real folder name afterwards.
    std::string t = (base / "horde-balance-XXXXXX").string();
    if (!mkdtemp(t.data())) {
        why = "cannot make a scratch folder in " + base.string();
        return {};
    }
    return t;
}

// Follows the Linux link to the running executable, so that the runs use the same program as this
// one. Where the link cannot be read the path comes back empty, which runBalance reports as an
// error.
std::filesystem::path thisProgram() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// The progress bar on a terminal: runs done of all, the share, the seconds so far.
void drawBar(std::ostream& err, size_t done, size_t all, double seconds) {
    constexpr int kWidth = 32;
    // Multiplying before dividing keeps the integer share from dropping to zero: 50 of 200 runs
    // fill 32 * 50 / 200 = 8 places. With no runs at all the bar is drawn full, which also avoids
    // a division by zero.
    const int filled = all ? int(kWidth * done / all) : kWidth;
    std::string bar(size_t(filled), '#');
    bar.resize(kWidth, '-');
    char line[160];
    // The leading carriage return without a newline makes each call draw over the previous bar.
    // Whoever prints next has to end the line first.
    std::snprintf(line, sizeof line, "\rhorde balance [%s] %zu/%zu runs %3d%% %.0f s", bar.c_str(),
                  done, all, all ? int(100 * done / all) : 100, seconds);
    err << line << std::flush;
}

// A started process: run is its index in the list of runs, and dir holds its save and its output
// until collect has read them.
struct Child {
    pid_t pid = -1;
    size_t run = 0;
    std::filesystem::path dir;
};

}  // namespace

// The 18 columns are matched by position, not by name. A change here needs the same change in
// balanceCsvRow and in the indexes and cell count of parseBalanceCsvRow.
std::string balanceCsvHead() {
    return "level,map,gun,gun_name,seed,status,won,died,kills,target,game_seconds,coins,reward,"
           "score,damage,end_x,end_z,wall_ms";
}

// Cells are written without quoting, so a map or gun name must not contain a comma. Decimals are
// rounded to a fixed number of places, so reading a row back gives the rounded values.
std::string balanceCsvRow(const BalanceRun& r) {
    const tuning::GunTuning* g = tuning::gunTuning(r.gun);
    std::ostringstream o;
    o << r.level << "," << r.map << "," << r.gun << "," << (g ? g->name : "") << "," << r.seed
      << "," << r.status << "," << (r.won ? 1 : 0) << "," << (r.died ? 1 : 0) << "," << r.kills
      << "," << r.target << "," << fixed(r.gameSeconds, 3) << "," << r.coins << ","
      << fixed(r.reward, 3) << "," << fixed(r.score, 3) << "," << fixed(r.damage, 3) << ","
      << fixed(r.endX, 2) << "," << fixed(r.endZ, 2) << "," << fixed(r.wallMs, 1);
    return o.str();
}

// Reads back a row made by balanceCsvRow. The gun name in cell 3 is skipped because it follows
// from the gun number. When this returns false, r may be partly filled and should not be used.
bool parseBalanceCsvRow(const std::string& line, BalanceRun& r) {
    std::vector<std::string> c;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) c.push_back(cell);
    if (c.size() != 18) return false;
    int won = 0, died = 0, seed = 0;
    double ex = 0, ez = 0;
    bool ok = toInt(c[0], r.level) && toInt(c[2], r.gun) && toInt(c[4], seed) &&
              toInt(c[5], r.status) && toInt(c[6], won) && toInt(c[7], died) &&
              toInt(c[8], r.kills) && toInt(c[9], r.target) && toDouble(c[10], r.gameSeconds) &&
              toInt(c[11], r.coins) && toDouble(c[12], r.reward) && toDouble(c[13], r.score) &&
              toDouble(c[14], r.damage) && toDouble(c[15], ex) && toDouble(c[16], ez) &&
              toDouble(c[17], r.wallMs);
    r.map = c[1];
    r.seed = uint64_t(seed);
    r.won = won == 1, r.died = died == 1;
    r.endX = float(ex), r.endZ = float(ez);
    return ok;
}

// Fills in what the simulation measured and leaves level, gun, seed and status as the caller set
// them. A missing number fails the parse, since field returns an empty string for it, but a
// missing won or died simply reads as false. The chain stops at the first bad number, so the
// fields after it keep their earlier values.
bool parseSimJson(const std::string& line, BalanceRun& r) {
    r.map = field(line, "map");
    r.won = field(line, "won") == "true";
    r.died = field(line, "died") == "true";
    double ex = 0, ez = 0;
    const bool ok =
        toInt(field(line, "kills"), r.kills) && toInt(field(line, "target"), r.target) &&
        toInt(field(line, "coins"), r.coins) && toDouble(field(line, "reward"), r.reward) &&
        toDouble(field(line, "score"), r.score) && toDouble(field(line, "damage"), r.damage) &&
        toDouble(field(line, "game_seconds"), r.gameSeconds) &&
        toDouble(field(line, "wall_ms"), r.wallMs) && toDouble(field(line, "end_x"), ex) &&
        toDouble(field(line, "end_z"), ez);
    r.endX = float(ex), r.endZ = float(ez);
    return ok && !r.map.empty();
}

// The handlers keep a reference to o and write to it during parsing, so o must outlive the parsing
// of b.
void addBalanceOptions(CLI::App& b, BalanceOptions& o) {
    b.description(kAbout);
    b.footer(kStatuses);
    cli::addValue(b, "--levels", "A-B", "the levels, 1 to 70 (default 1-70)",
                  [&o](const std::string& s) {
                      if (!parseRange(s, 1, 70, o.firstLevel, o.lastLevel))
                          cli::refuse("--levels needs A-B (or A) with 1 <= A <= B <= 70");
                  });
    cli::addValue(b, "--guns", "LIST", "guns 1 to 12, as 1,3,5-7 (default 1-12)",
                  [&o](const std::string& s) {
                      // The typed list replaces whatever was there. "5-7,6" ends up as 5, 6, 7:
                      // ranges are expanded in the order typed and a repeated gun is dropped, so
                      // that no run is done twice.
                      o.guns.clear();
                      std::stringstream ss(s);
                      for (std::string part; std::getline(ss, part, ',');) {
                          int a = 0, z = 0;
                          if (!parseRange(part, 1, 12, a, z))
                              cli::refuse("--guns needs gun numbers 1 to 12 as 1,3,5-7");
                          for (int g = a; g <= z; ++g)
                              if (std::find(o.guns.begin(), o.guns.end(), g) == o.guns.end())
                                  o.guns.push_back(g);
                      }
                      // An empty argument yields no parts, so the loop above never gets to refuse
                      // it.
                      if (o.guns.empty()) cli::refuse("--guns needs gun numbers 1 to 12");
                  });
    cli::addWholeNumber(b, "--seeds", "N", "seeds 1 to N a level and gun (default 3, at most 100)",
                        1, 100, "the number of seeds",
                        [&o](long long v) { o.seeds = static_cast<int>(v); });
    cli::addWholeNumber(b, "--jobs", "J", "runs at once (default: one a core, at most 256)", 1, 256,
                        "the number of runs at once",
                        [&o](long long v) { o.jobs = static_cast<int>(v); });
    cli::addPath(b, "--out", "DIR", "where the CSV, the report and the plots go (required)",
                 "a folder", o.out);
    cli::addValue(b, "--max-seconds", "T", "give a level up after T game seconds (default 600)",
                  [&o](const std::string& s) {
                      double t = 0;
                      if (!toDouble(s, t) || !(t > 0) || t > 86400)
                          cli::refuse(
                              "--max-seconds needs a number of game seconds above 0 and at most "
                              "86400");
                      o.maxSeconds = t;
                  });
    // CLI11 calls this once the subcommand's options have been parsed, which is when a missing
    // --out can be noticed.
    b.callback([&o] {
        if (o.out.empty()) cli::refuse("balance needs --out DIR");
    });
}

// Runs the grid in three stages: list the runs, keep up to o.jobs children going until each has
// been collected, then write the CSV, plots and report from the results. A run that gives no
// result does not stop the others, but one that cannot be started ends the batch without a report.
int runBalance(const BalanceOptions& opts, std::ostream& out, std::ostream& err) {
#ifdef __EMSCRIPTEN__
    // A page starts no processes.
    err << "horde balance: the browser build runs no processes; run it on the desktop\n";
    return 1;
#endif
    BalanceOptions o = opts;
    if (o.guns.empty())
        for (int g = 1; g <= 12; ++g) o.guns.push_back(g);
    // hardware_concurrency may return 0 when the number of cores is unknown, and at least one job
    // is needed for the loop below to start anything.
    if (o.jobs <= 0) o.jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    std::filesystem::path program = o.program.empty() ? thisProgram() : o.program;
    if (program.empty()) {
        err << "horde balance: cannot find the horde program to start its runs\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    // create_directories returns false for a folder that already exists, so the error code and a
    // second look at the path decide instead.
    if (ec || !std::filesystem::is_directory(o.out, ec)) {
        err << "horde balance: cannot make the folder " << o.out.string() << "\n";
        return 1;
    }
    std::string why;
    // Made only after the program and the output folder have been checked, so those early returns
    // leave no scratch folder behind.
    const std::filesystem::path scratch = scratchFolder(why);
    if (scratch.empty()) {
        err << "horde balance: " << why << "\n";
        return 1;
    }

    // Level varies slowest and seed fastest, and this is also the order of the CSV rows. The
    // default options give 70 * 12 * 3 = 2520 runs.
    std::vector<BalanceRun> runs;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (int gun : o.guns)
            for (int seed = 1; seed <= o.seeds; ++seed) {
                BalanceRun r;
                r.level = level, r.gun = gun, r.seed = uint64_t(seed);
                r.map = mapSceneOf(level);
                runs.push_back(r);
            }

    // The bar needs a terminal, and err must really be the standard error stream. A caller that
    // collects messages in another stream gets no carriage returns in it.
    const bool bar = isatty(STDERR_FILENO) == 1 && &err == &std::cerr;
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Keyed by process id, because that is all waitpid gives back to identify a finished run.
    std::map<pid_t, Child> running;
    size_t next = 0, done = 0;
    int failures = 0;
    std::string maxSeconds = fixed(o.maxSeconds, 3);
    // Starts run i in a folder of its own. False means that the save or the process could not be
    // made, and the loop below then starts no more.
    auto startRun = [&](size_t i) -> bool {
        const BalanceRun& r = runs[i];
        Child c;
        c.run = i;
        c.dir = scratch / ("run-" + std::to_string(i));
        if (!prepareBalanceSave(c.dir, r.gun)) {
            err << "horde balance: cannot make the save of a run in " << c.dir.string() << "\n";
            return false;
        }
        std::vector<std::string> args = {program.string(), "sim",
                                         "--level",        std::to_string(r.level),
                                         "--gun",          std::to_string(r.gun),
                                         "--seed",         std::to_string(r.seed),
                                         "--max-seconds",  maxSeconds,
                                         "--json",         "--data-dir",
                                         c.dir.string()};
        // argv only points into the strings of args, so args must stay unchanged until the spawn.
        // The null at the end marks the end of the list for the new program.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string outFile = (c.dir / "result.json").string();
        const std::string errFile = (c.dir / "messages.txt").string();
        // Output goes to files instead of pipes, so a child cannot block on a full pipe while this
        // process waits for another one. Standard input is the null device, which keeps the
        // children off the terminal.
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        pid_t pid = -1;
        // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
        // Systems may also report a failed launch as exit status 127, which collect counts as a
        // failed run.
        const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            err << "horde balance: cannot start " << program.string() << ": " << std::strerror(rc)
                << "\n";
            return false;
        }
        c.pid = pid;
        running[pid] = c;
        return true;
    };
    auto collect = [&](const Child& c, int status) {
        BalanceRun& r = runs[c.run];
        // A child ended by a signal has no exit status and is recorded as -1.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(c.dir / "result.json");
        std::string line;
        std::getline(in, line);
        // Statuses 0 and 1 both go on to the parser, and the result line then decides whether the
        // run counts.
        if (r.status > 1 || !parseSimJson(line, r)) {
            std::ifstream m(c.dir / "messages.txt");
            std::string said;
            std::getline(m, said);
            // Only the first failure is described, with the first line of the child's own
            // messages. Later ones are just counted, so a fault shared by the whole grid does not
            // print thousands of lines.
            if (failures == 0)
                err << (bar ? "\n" : "") << "horde balance: the run of level " << r.level
                    << " with gun " << r.gun << " and seed " << r.seed << " gave no result"
                    << (said.empty() ? "" : ": " + said) << "\n";
            ++failures;
        }
        // Removed as soon as it has been read, so finished runs do not pile up in a folder that
        // may be held in memory.
        std::filesystem::remove_all(c.dir, ec);
    };

    // The later levels take longest (more zombies, longer fights): started first, so that the
    // last runs to finish are short ones and the processes stay busy to the end.
    std::vector<size_t> order(runs.size());
    // Indexes are sorted, not the runs themselves, so the CSV keeps its grid order. With levels 1
    // and 2, one gun and two seeds, the runs start in the order 2, 3, 0, 1.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&runs](size_t a, size_t b) { return runs[a].level > runs[b].level; });
    bool startFailed = false;
    // Each pass fills the free places and then waits for one child to end. After a failed start
    // nothing new is launched, but the children still running are waited for and collected.
    while (done < runs.size()) {
        while (!startFailed && next < runs.size() && running.size() < size_t(o.jobs)) {
            if (!startRun(order[next])) {
                startFailed = true;
                break;
            }
            ++next;
        }
        if (running.empty()) break;
        int status = 0;
        // Waits for any child of this process, including one started elsewhere in it. An id that
        // is not in the map is skipped below.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            // A signal can interrupt the wait without any child having ended, so it is tried
            // again. Any other error leaves the loop, and the runs not collected are reported
            // below.
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // The entry is erased only after collect, which works on a reference into the map.
        collect(it->second, status);
        running.erase(it);
        ++done;
        if (bar) drawBar(err, done, runs.size(), seconds());
    }
    if (bar) err << "\n";
    // Done before the checks below, so the scratch folder is also removed when the batch is given
    // up.
    std::filesystem::remove_all(scratch, ec);
    const double took = seconds();
    if (startFailed || done < runs.size()) {
        err << "horde balance: " << (runs.size() - done) << " of " << runs.size()
            << " runs did not run\n";
        return 1;
    }

    std::ofstream csv(o.out / "balance.csv", std::ios::trunc);
    csv << balanceCsvHead() << "\n";
    for (const BalanceRun& r : runs) csv << balanceCsvRow(r) << "\n";
    // Closing flushes the last buffered rows, so a full disk shows in the stream's state, which is
    // read into written below.
    csv.close();

    size_t won = 0;
    for (const BalanceRun& r : runs) won += r.won ? 1 : 0;
    double load[1] = {0};
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "%zu runs (levels %d-%d, %zu guns, %d seeds) in %.1f s with %d at once; %zu "
                  "won",
                  runs.size(), o.firstLevel, o.lastLevel, o.guns.size(), o.seeds, took, o.jobs,
                  won);
    std::string sum = summary;
    // getloadavg returns how many samples it filled in. Unless that is the one asked for, the
    // summary leaves the load out.
    if (getloadavg(load, 1) == 1) sum += "; load average " + fixed(load[0], 1) + " at the end";

    const BalancePlots plots = drawBalancePlots(runs);
    bool written = bool(csv);
    // written stays false once any file has failed, yet the remaining files are still attempted.
    auto writeFile = [&](const std::string& name, const std::string& text) {
        std::ofstream f(o.out / name, std::ios::trunc);
        f << text;
        f.close();
        written = written && bool(f);
    };
    writeFile("win_rate.svg", plots.winRate);
    writeFile("time_to_win.svg", plots.timeToWin);
    writeFile("coins_per_second.svg", plots.coinsPerSecond);
    writeFile("campaign_coins.svg", plots.campaignCoins);
    for (const auto& [map, svg] : plots.deaths) {
        std::string name = map;
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        writeFile("deaths_" + name + ".svg", svg);
    }
    writeFile("report.html", balanceHtml(runs, plots, sum));
    if (!written) {
        err << "horde balance: the report could not be written to " << o.out.string() << "\n";
        return 1;
    }
    out << sum << "\n"
        << (o.out / "balance.csv").string() << "\n"
        << (o.out / "report.html").string() << "\n";
    // The files have been written by now, but a single run without a result still makes the exit
    // status 1, so a script can tell that the data is incomplete.
    if (failures) {
        err << "horde balance: " << failures << " run" << (failures == 1 ? "" : "s")
            << " gave no result (their rows hold zeros)\n";
        return 1;
    }
    return 0;
}

}  // namespace horde::app
