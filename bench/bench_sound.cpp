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

}  // namespace
