#pragma once

// How the benchmarks time an operation and the memory copy of the bytes it
// touches, in the same run: each figure is the fastest of several timed
// batches, so a busy neighbour on a shared machine shows up as noise above
// it, not in it. op_us and memcpy_us are times per call, ratio = op /
// memcpy, ratio_loop = op / a plain copy loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PixelKernels.h"

namespace benchcopy {

using Clock = std::chrono::steady_clock;

// How long each figure is sampled for; a brief run (as CI's) times one call.
constexpr double kSampleSeconds = 0.1;
inline bool gBrief = false;

// A run asked for a minimum time under 0.1 s is brief.
inline void noteBriefRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string flag = "--benchmark_min_time=";
        if (arg.rfind(flag, 0) == 0 && std::atof(arg.c_str() + flag.size()) < 0.1) gBrief = true;
    }
}

// Seconds per call of the fastest of several timed batches of calls.
template <class Op>
double fastestCall(Op&& op) {
    op();
    auto start = Clock::now();
    op();
    const double once = std::max(1e-9, std::chrono::duration<double>(Clock::now() - start).count());
    if (gBrief) return once;
    // Batches of about 0.2 ms, so the clock's resolution does not count.
    const int calls = static_cast<int>(std::clamp(2e-4 / once, 1.0, 1e6));
    double best = once;
    const auto begin = Clock::now();
    for (int batch = 0; batch < 200; ++batch) {
        start = Clock::now();
        for (int i = 0; i < calls; ++i) op();
        const auto end = Clock::now();
        best = std::min(best, std::chrono::duration<double>(end - start).count() / calls);
        if (batch >= 4 && std::chrono::duration<double>(end - begin).count() > kSampleSeconds) break;
    }
    return best;
}

struct CopyTimes {
    double memcpySeconds;  // the C library's memcpy
    double loopSeconds;    // a plain vector loop
};

// The copy is timed between blocks aligned to 64 bytes: glibc's memcpy of
// a few kilobytes between blocks 16 bytes out of step is thirty times
// slower on this kind of machine. A plain loop is timed too.
inline CopyTimes copySeconds(std::size_t bytes) {
    std::vector<std::uint8_t> storage(2 * bytes + 256, 1);
    auto aligned = [](std::uint8_t* p) { return p + ((64 - reinterpret_cast<std::uintptr_t>(p) % 64) % 64); };
    std::uint8_t* src = aligned(storage.data());
    std::uint8_t* dst = aligned(src + bytes + 64);
    CopyTimes t;
    t.memcpySeconds = fastestCall([&] {
        std::memcpy(dst, src, bytes);
        benchmark::ClobberMemory();
    });
    t.loopSeconds = fastestCall([&] {
        eng::pixel::copyBytes(dst, src, bytes);
        benchmark::ClobberMemory();
    });
    return t;
}

// The machine is shared: the minimum of several runs is the figure to read.
template <class B>
B* repeated(B* b) {
    return b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The counters, with pixman's time beside ours where it has the operation.
inline void report(benchmark::State& state, double opSeconds, const CopyTimes& copy, double pixmanSeconds = 0) {
    state.counters["op_us"] = opSeconds * 1e6;
    state.counters["memcpy_us"] = copy.memcpySeconds * 1e6;
    state.counters["ratio"] = opSeconds / copy.memcpySeconds;
    state.counters["loop_copy_us"] = copy.loopSeconds * 1e6;
    state.counters["ratio_loop"] = opSeconds / copy.loopSeconds;
    if (pixmanSeconds > 0) {
        state.counters["pixman_us"] = pixmanSeconds * 1e6;
        state.counters["pixman_ratio"] = pixmanSeconds / copy.memcpySeconds;
    }
}

}  // namespace benchcopy
