// Benchmarks of `horde sim`: Dust level 1 alone and level 30 (100 zombies) against real time and
// peak memory, and the whole Dust campaign (levels 1 to 30), all with the akm and the 3x scope.
// Every run is one runSim call in this process, as `horde sim` runs, without a cache folder: the
// first run builds the Dust navigation mesh and later ones take it from memory. `x_real_time`
// is the game seconds over the wall seconds of every run; `first_x_real_time` that of the first
// run alone (the mesh built).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Sim.h"
#include "base/SavedKeys.h"
#include "platform/store/Store.h"

namespace {

using horde::app::SimOptions;

// A fresh save folder with the coins, the gun and the progress a run needs.
std::filesystem::path prepareSave(int moneySave, int gun, int dustProgress) {
    std::string t = (std::filesystem::temp_directory_path() / "horde-bench-sim-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    horde::Store s{std::filesystem::path(t)};
    horde::keys::write(s, horde::keys::MoneySave, moneySave);
    if (const auto* k = horde::keys::ownershipKey(gun)) horde::keys::write(s, *k, gun);
    horde::keys::write(s, horde::keys::levelReachedDust, dustProgress);
    return t;
}

double sumOf(const std::string& out, const std::string& key) {
    double sum = 0;
    std::string tag = "\"" + key + "\":";
    for (size_t at = 0; (at = out.find(tag, at)) != std::string::npos; at += tag.size())
        sum += std::stod(out.substr(at + tag.size()));
    return sum;
}

long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void runLevels(benchmark::State& state, int first, int last, int gun, int scope) {
    double game = 0, wall = 0, won = 0, levels = 0, firstX = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = prepareSave(0, gun, last);
        state.ResumeTiming();
        SimOptions o;
        o.level = first;
        o.to = last;
        o.gun = gun;
        o.scope = scope;
        o.json = true;
        o.dataDir = dir;
        std::ostringstream out, err;
        int status = horde::app::runSim(o, out, err);
        std::string text = out.str();
        const double g = sumOf(text, "game_seconds"), wl = sumOf(text, "wall_ms") / 1000;
        if (wall == 0 && wl > 0) firstX = g / wl;
        game += g;
        wall += wl;
        won +=
            static_cast<double>(std::count(text.begin(), text.end(), '\n')) - (status == 0 ? 0 : 1);
        levels += static_cast<double>(last - first + 1);
        // The last level's result line, to see how a run ended.
        auto cut = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
        state.SetLabel(text.substr(cut == std::string::npos ? 0 : cut + 1) + err.str());
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["first_x_real_time"] = firstX;
    state.counters["levels_won"] = won / static_cast<double>(state.iterations());
    state.counters["levels"] = levels / static_cast<double>(state.iterations());
    state.counters["peak_rss_MiB"] = static_cast<double>(peakRssKiB()) / 1024.0;
}

// Level 1: the first level of a new player (kind 1 zombies alone).
void BM_SimDustLevel1(benchmark::State& state) { runLevels(state, 1, 1, 11, 3); }
BENCHMARK(BM_SimDustLevel1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Level 30: 20 zombies of each kind, 5 s apart, in the gated compound.
void BM_SimDustLevel30(benchmark::State& state) { runLevels(state, 30, 30, 11, 3); }
BENCHMARK(BM_SimDustLevel30)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole Dust map in one world, each level entered from the main menu and left through the
// win display.
void BM_SimDustCampaign(benchmark::State& state) { runLevels(state, 1, 30, 11, 3); }
BENCHMARK(BM_SimDustCampaign)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
