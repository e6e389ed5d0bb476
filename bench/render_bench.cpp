// Renderer timings against the memory-copy time of the same bytes, measured
// in the same run: the "ratio" counter is operation time / copy time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCompare.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 768;
constexpr int kHeight = 1152;

struct CopyTimes {
    double memcpySeconds;  // the C library's memcpy
    double loopSeconds;    // a plain 16-byte vector loop
};

// Seconds for one copy of the given size, averaged over repeated copies.
template <class Copy>
double timeCopies(std::size_t bytes, Copy copy) {
    std::vector<std::uint8_t> src(bytes, 1), dst(bytes, 2);
    for (int i = 0; i < 3; ++i) copy(dst.data(), src.data(), bytes);
    int reps = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        src[static_cast<std::size_t>(reps) % bytes] = static_cast<std::uint8_t>(reps);
        copy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        ++reps;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.02 && reps < 100000);
    return elapsed / reps;
}

// glibc's memcpy is erratic for blocks of a few kilobytes on some virtual
// machines, so the plain loop is timed too.
CopyTimes copySeconds(std::size_t bytes) {
    return {timeCopies(bytes, [](std::uint8_t* d, const std::uint8_t* s, std::size_t n) { std::memcpy(d, s, n); }),
            timeCopies(bytes, [](std::uint8_t* d, const std::uint8_t* s, std::size_t n) { pixel::copyBytes(d, s, n); })};
}

// The machine is shared: the minimum of several runs is the figure to read.
template <class B>
B* repeated(B* b) {
    return b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void report(benchmark::State& state, double seconds, const CopyTimes& copy) {
    const double perOp = seconds / static_cast<double>(state.iterations());
    state.counters["op_us"] = perOp * 1e6;
    state.counters["memcpy_us"] = copy.memcpySeconds * 1e6;
    state.counters["ratio"] = perOp / copy.memcpySeconds;
    state.counters["loop_copy_us"] = copy.loopSeconds * 1e6;
    state.counters["ratio_loop"] = perOp / copy.loopSeconds;
}

std::uint32_t hashOf(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A picture with alpha 255 inside, 0 outside and a band between, like the
// game's art; opaque pictures keep alpha 255 everywhere.
Texture* picture(int w, int h, int seed, bool opaque, bool round) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            const std::uint32_t n = hashOf(x / 8, y / 8, seed);
            p[0] = static_cast<std::uint8_t>(n);
            p[1] = static_cast<std::uint8_t>(n >> 8);
            p[2] = static_cast<std::uint8_t>(x + y);
            double a = 255;
            if (!opaque && round) {
                const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
                const double r = std::min(w, h) / 2.0;
                a = std::clamp((r - std::sqrt(dx * dx + dy * dy)) * 64.0, 0.0, 255.0);
            } else if (!opaque) {
                // Windows cut into a wall, with soft sills.
                const bool window = (x / 128) % 3 == 1 && (y / 160) % 2 == 1;
                a = window ? 0 : 255;
                if (y < 48) a = y * 255.0 / 48;
            }
            p[3] = static_cast<std::uint8_t>(a);
        }
    auto* image = new Image();
    image->initWithRawData(px.data(), w, h, !opaque, false);
    Texture* t = Texture::createWithImage(image);
    image->release();
    return t;
}

// The hub's kind of frame: three large backgrounds and thirty sprites of
// 100 to 300 pixels, a third of them rotated and scaled, all in one room
// node that scrolls sideways.
Scene* hubScene(float roomX) {
    Scene* scene = Scene::create();
    Node* room = Node::create();
    room->setPosition(roomX, 0);
    scene->addChild(room);
    Sprite* back = Sprite::createWithTexture(picture(kWidth + 256, kHeight, 1, true, false));
    back->setAnchorPoint(Vec2(0, 0));
    room->addChild(back);
    Sprite* wall = Sprite::createWithTexture(picture(1536, kHeight, 2, false, false));
    wall->setAnchorPoint(Vec2(0, 0));
    room->addChild(wall);
    Sprite* floor = Sprite::createWithTexture(picture(1024, 520, 3, false, false));
    floor->setAnchorPoint(Vec2(0, 0));
    room->addChild(floor);
    Texture* props[6];
    for (int i = 0; i < 6; ++i) props[i] = picture(100 + i * 40, 100 + ((i * 3) % 6) * 40, 10 + i, false, true);
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::createWithTexture(props[i % 6]);
        s->setPosition(static_cast<float>(80 + (hashOf(i, 1, 7) % 620)), static_cast<float>(80 + (hashOf(i, 2, 7) % 1000)));
        if (i % 3 == 0) {
            s->setRotation(static_cast<float>(10 + i * 5));
            s->setScale(0.8f + static_cast<float>(i % 5) * 0.12f);
        }
        room->addChild(s);
    }
    return scene;
}

void BM_HubFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    director.getView().setFrameSize(Size(kWidth, kHeight));
    director.getView().setDesignResolutionSize(Size(kWidth, kHeight));
    // At rest the room sits on whole pixels; while it scrolls it does not.
    director.runWithScene(hubScene(state.range(0) ? -123.37f : -128.f));
    director.tick(0);
    const CopyTimes copy = copySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const auto start = Clock::now();
    for (auto _ : state) {
        director.resetDrawCalls();
        director.drawScene();
    }
    report(state, std::chrono::duration<double>(Clock::now() - start).count(), copy);
    state.counters["draw_calls"] = director.getDrawCalls();
    director.reset();
}
BENCHMARK(BM_HubFrame)->Arg(0)->Arg(1)->ArgName("scrolling")->Unit(benchmark::kMillisecond)->Apply([](auto* b) { repeated(b); });

void BM_BrushStamp(benchmark::State& state) {
    Director::getInstance().reset();
    const bool fractional = state.range(0) != 0;
    const bool erase = state.range(1) != 0;
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    rt->retain();
    if (erase) rt->clear(1, 1, 1, 1);
    Sprite* brush = Sprite::createWithTexture(picture(64, 64, 5, false, true));
    brush->retain();
    if (erase) brush->setBlendFunc({BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
    const CopyTimes copy = copySeconds(64 * 64 * 4);
    int i = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const float step = fractional ? 1.37f : 1.f;
        brush->setPosition(100.f + static_cast<float>(i % 500) * step, 200.f + static_cast<float>(i % 700) * step);
        ++i;
        rt->begin();
        rt->visitNode(brush);
        rt->end();
    }
    report(state, std::chrono::duration<double>(Clock::now() - start).count(), copy);
    brush->release();
    rt->release();
    Director::getInstance().reset();
}
BENCHMARK(BM_BrushStamp)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"fractional", "erase"})
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](auto* b) { repeated(b); });

void BM_ReadBackAndCompare(benchmark::State& state) {
    Director::getInstance().reset();
    RenderTexture* a = RenderTexture::create(kWidth, kHeight);
    RenderTexture* b = RenderTexture::create(kWidth, kHeight);
    a->retain();
    b->retain();
    Sprite* brush = Sprite::createWithTexture(picture(64, 64, 6, false, true));
    a->begin();
    b->begin();
    for (int i = 0; i < 400; ++i) {
        brush->setPosition(static_cast<float>(hashOf(i, 3, 1) % kWidth), static_cast<float>(hashOf(i, 4, 1) % kHeight));
        a->visitNode(brush);
        if (i % 2) b->visitNode(brush);
    }
    a->end();
    b->end();
    const CopyTimes copy = copySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4 * 2);
    std::size_t differ = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        Image* x = a->newImage();
        Image* y = b->newImage();
        differ = countAlphaDifferences(*x, *y);
        benchmark::DoNotOptimize(differ);
        x->release();
        y->release();
    }
    report(state, std::chrono::duration<double>(Clock::now() - start).count(), copy);
    state.counters["differing"] = static_cast<double>(differ);
    a->release();
    b->release();
    Director::getInstance().reset();
}
BENCHMARK(BM_ReadBackAndCompare)->Unit(benchmark::kMillisecond)->Apply([](auto* b) { repeated(b); });

}  // namespace

BENCHMARK_MAIN();
