// Benchmarks of horde::Store: one committed write and one read against a file-backed store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/store/Store.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for one benchmark run, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "horde_bench_store_XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Settings-sized store: a few dozen keys, the written one among them.
void fill(horde::Store& s) {
    for (int i = 0; i < 50; ++i) s.setInt("setting." + std::to_string(i), i);
}

void BM_StoreWriteInt(benchmark::State& state) {
    TempDir dir;
    horde::Store s(dir.path());
    if (!s.persistent()) {
        state.SkipWithError("store is not file-backed");
        return;
    }
    fill(s);
    int i = 0;
    for (auto _ : state) s.setInt("setting.25", ++i);
    if (!s.persistent()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_StoreWriteInt);

void BM_StoreReadInt(benchmark::State& state) {
    TempDir dir;
    horde::Store s(dir.path());
    if (!s.persistent()) {
        state.SkipWithError("store is not file-backed");
        return;
    }
    fill(s);
    for (auto _ : state) benchmark::DoNotOptimize(s.getInt("setting.25", -1));
}
BENCHMARK(BM_StoreReadInt);

}  // namespace
