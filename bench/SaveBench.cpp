// Saving a file, by a rewrite in place (a file with a second name) and by
// replacement, at sizes up to the largest a rewrite in place takes on: the
// time of one save, and the memory it takes beyond the new contents
// themselves (the peak resident size during the save less the resident
// size before it). A rewrite in place copies the previous contents aside
// in bounded memory, so its peak stays near zero at any size.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AtomicWrite.h"

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return 0;
}

void Save(benchmark::State& state, bool secondName) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    std::string folder = (std::filesystem::temp_directory_path() / "dopas-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    const std::string path = folder + "/data.bin";
    std::ofstream(path, std::ios::binary) << std::string(size, 'o');
    if (secondName) std::filesystem::create_hard_link(path, folder + "/second-name.bin");
    const std::string replacement(size, 'n');
    double extraMiB = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long long before = StatusKiB("VmRSS");
        dopas::WriteBytes(path, replacement);
        extraMiB = std::max(extraMiB, static_cast<double>(StatusKiB("VmHWM") - before) / 1024);
    }
    state.counters["extra_peak_MiB"] = extraMiB;
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK_CAPTURE(Save, in_place, true)->Arg(16)->Arg(64)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Save, replaced, false)->Arg(16)->Arg(64)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
