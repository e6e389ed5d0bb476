// A painting frame of a step layer through the game's own code, against the
// memory-copy time of the bytes it touches, measured in the same run (see
// CopyTiming.h): the move (stamp loop and recomposition), the poll
// (read-back and compare) and the two together, the worst frame of a
// painting sub-step.
#include <benchmark/benchmark.h>

#include "CopyTiming.h"
#include "PaintingFrame.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

using namespace benchcopy;

enum class Part { Frame, Move, Poll };

template <Part part>
void paintingBenchmark(benchmark::State& state) {
    eng::Director::getInstance().reset();
    // The poll's line is written (it is part of the cost) but not printed.
    eng::setLogSink([](const std::string&) {});
    {
        PaintingFrame painting({static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                static_cast<float>(state.range(2))});
        const std::size_t bytes = part == Part::Frame  ? painting.frameBytes()
                                  : part == Part::Move ? painting.moveBytes()
                                                       : painting.pollBytes();
        long stamps = 0;
        long moves = 0;
        auto once = [&] {
            if (part != Part::Poll) {
                stamps += painting.move();
                ++moves;
            }
            if (part != Part::Move) benchmark::DoNotOptimize(painting.poll());
            benchmark::ClobberMemory();
        };
        for (auto _ : state) once();
        report(state, fastestCall(once), copySeconds(bytes));
        if (moves > 0) state.counters["stamps_per_move"] = static_cast<double>(stamps) / static_cast<double>(moves);
    }
    eng::setLogSink({});
    eng::Director::getInstance().reset();
}

// Shapes of a model's size and of the whole design; the brush at scale 1
// and 3.
template <class B>
B* cases(B* b) {
    return repeated(b->Args({520, 900, 1})
                        ->Args({520, 900, 3})
                        ->Args({768, 1152, 1})
                        ->Args({768, 1152, 3})
                        ->ArgNames({"w", "h", "brush"})
                        ->Unit(benchmark::kMicrosecond));
}

void BM_PaintingFrame(benchmark::State& state) { paintingBenchmark<Part::Frame>(state); }
void BM_PaintingMove(benchmark::State& state) { paintingBenchmark<Part::Move>(state); }
void BM_PaintingPoll(benchmark::State& state) { paintingBenchmark<Part::Poll>(state); }
BENCHMARK(BM_PaintingFrame)->Apply([](auto* b) { cases(b); });
BENCHMARK(BM_PaintingMove)->Apply([](auto* b) { cases(b); });
BENCHMARK(BM_PaintingPoll)->Apply([](auto* b) { cases(b); });

}  // namespace

int main(int argc, char** argv) {
    noteBriefRun(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
