// The cost of the game's mixer in a big fight, and how loud that fight is.
//
// BM_HordeMix/<n>  n zombies of the five kinds around the listener (3 to 40 m, every one with
//                  its running loop and a cry now and then) and the uzi held down at its 16
//                  shots a second, 4 s of 48 kHz stereo through collectVoices, the ClipBank and
//                  the Mixer, 1/60 s a frame, as the window feeds its device. The time is the
//                  mixer's alone (update and mix; the clips are synthesised at their first use,
//                  outside it). Counters: ms_per_audio_s (mixing cost per second of sound),
//                  peak_dBFS and loud50_dBFS of the mix, clipped (samples at full scale: 0),
//                  voices (most heard at once, within the buses' limits).
// BM_FightSynthesisPerFrame/<ahead>  the same fight of 100 zombies for 2 s, timed by its worst
//                  frame of handing the voices their samples (ClipBank::fill): with the clips
//                  made ahead on the bank's worker as the window does (1), or on the frame that
//                  first needs each (0, how it was). Counter: clips_made_in_frames.
#include <benchmark/benchmark.h>

#include <cmath>

#include "frontend/SoundCheck.h"

namespace {

void BM_HordeMix(benchmark::State& state) {
    horde::frontend::HordeMix fight;
    fight.zombies = int(state.range(0));
    fight.seconds = 4;
    horde::frontend::MixResult r;
    double mixSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        r = horde::frontend::renderHordeMix(fight);
        state.SetIterationTime(r.mixSeconds);
        mixSeconds += r.mixSeconds;
        ++runs;
    }
    state.counters["ms_per_audio_s"] = 1000 * mixSeconds / runs / fight.seconds;
    state.counters["peak_dBFS"] = 20 * std::log10(std::max(r.peak, 1e-6f));
    state.counters["loud50_dBFS"] = horde::frontend::loudestDb(r.samples, fight.sampleRate, 2);
    state.counters["clipped"] = r.clipped;
    state.counters["voices"] = r.heardVoices;
}
BENCHMARK(BM_HordeMix)->Arg(20)->Arg(100)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FightSynthesisPerFrame(benchmark::State& state) {
    horde::frontend::HordeMix fight;
    fight.seconds = 2;
    fight.ahead = state.range(0) != 0;
    size_t made = 0;
    for (auto _ : state) {
        const horde::frontend::MixResult r = horde::frontend::renderHordeMix(fight);
        state.SetIterationTime(r.worstFillSeconds);
        made = r.clipsMadeInFrames;
    }
    state.counters["clips_made_in_frames"] = double(made);
}
BENCHMARK(BM_FightSynthesisPerFrame)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
